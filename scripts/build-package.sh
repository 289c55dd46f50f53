#!/usr/bin/env bash
# Builds the Debian package into build-package/ (or $ZELT_PACKAGE_BUILD_DIR) and prints its path.
# Configured for /usr as a distribution's build is, with Debian's hardening flags (fortify, from
# the preprocessor flags that CMake does not read on its own; the stack protector; relro and
# bindnow), and never through a compiler cache: a cache may rewrite paths and hide a source path
# that a plain build leaves in a program.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZELT_PACKAGE_BUILD_DIR:-build-package}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CCACHE_DISABLE=1
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DBUILD_TESTING=OFF -UCMAKE_CXX_COMPILER_LAUNCHER \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" >/dev/null
rm -f "$build_dir"/zelt_*.deb
if ! cpack_log=$(cd "$build_dir" && cpack -G DEB 2>&1); then
  echo "$cpack_log" >&2
  exit 1
fi
ls "$PWD/$build_dir"/zelt_*.deb
