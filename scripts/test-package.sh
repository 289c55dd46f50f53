#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine (root, or sudo) and checks what was
# installed: the desktop entry, the metainfo and the icons, both programs' versions, zelt-run
# on an example program, zelt-run playing on zelt-sim, the window finding the installed help
# book under Xvfb, the manual pages, and that no path of the source tree went into a program.
# Removes the package at the end unless it was installed before.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build_dir=${ZELT_PACKAGE_BUILD_DIR:-build-package}
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# A build of its own, configured for /usr as a distribution's would be, and never through a
# compiler cache: a cache may rewrite paths and hide a source path that a plain build leaves.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DBUILD_TESTING=OFF -UCMAKE_CXX_COMPILER_LAUNCHER >/dev/null
export CCACHE_DISABLE=1
cmake --build "$build_dir" -j "$(nproc)" >/dev/null
rm -f "$build_dir"/zelt_*.deb
if ! cpack_log=$(cd "$build_dir" && cpack -G DEB 2>&1); then
  echo "$cpack_log"
  exit 1
fi
deb=$(ls "$source_dir/$build_dir"/zelt_*.deb)
version=$(dpkg-deb -f "$deb" Version)
echo "package $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

work=$(mktemp -d /tmp/zelt-package-XXXXXX)
chmod 755 "$work"
sim_pid=
installed_before=false
dpkg-query -W -f='${Status}' zelt 2>/dev/null | grep -q "install ok installed" && installed_before=true
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  rm -rf "$work"
  if ! $installed_before; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zelt >/dev/null || true
  fi
}
trap cleanup EXIT
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null

failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
prints() {  # prints TEXT COMMAND...: the command succeeds and its output holds TEXT
  local text=$1
  shift
  local out
  out=$("$@" 2>&1) && grep -qF -- "$text" <<<"$out" || { echo "$out" | tail -5; return 1; }
}
quiet() { "$@" >/dev/null 2>&1; }
silent_stderr() { [ -z "$("$@" 2>&1 >/dev/null)" ]; }

id=io.github.zelt.zelt
check "desktop entry valid" desktop-file-validate /usr/share/applications/$id.desktop
check "metainfo valid" prints "Validation was successful" \
  appstreamcli validate --no-net /usr/share/metainfo/$id.metainfo.xml
for size in 16 24 32 48 64 128 256; do
  check "icon ${size}x$size" test -s /usr/share/icons/hicolor/${size}x$size/apps/$id.png
done
check "scalable icon" test -s /usr/share/icons/hicolor/scalable/apps/$id.svg
check "zelt --version" prints "zelt $version" zelt --version
check "zelt-run --version" prints "zelt-run $version" zelt-run --version
check "zelt-run checks an installed example" quiet zelt-run --check /usr/share/zelt/examples/demo.frq
check "zelt-run --help names the installed examples" \
  prints "Example programs: /usr/share/zelt/examples" zelt-run --help

# zelt-run identifies zelt-sim and plays a short program on it.
zelt-sim --link "$work/generator" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e "$work/generator" ] && break; sleep 0.1; done
check "zelt-sim made its link" test -e "$work/generator"
check "zelt-run plays on zelt-sim" prints "Status          : stopped" \
  zelt-run --port "$work/generator" - <<<$'dwell 0.1\n1000'
check "zelt-sim answered the identification" prints "identification request" cat "$work/sim.log"
kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
sim_pid=

# The window, as an ordinary user would start it: settings in the user's directory, with a port
# stored so that no dialog asks for one.
mkdir -p "$work/config/zelt"
echo "port=/dev/null" >"$work/config/zelt/zelt.cfg"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work/config"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
window_check() {
  (cd / && scripts_dir=$source_dir/scripts &&
   "$scripts_dir/with-display.sh" "${as_user[@]}" env HOME="$work/config" \
     XDG_CONFIG_HOME="$work/config" timeout 60 zelt --check-help 2>/dev/null)
}
check "the window finds the installed help book" \
  prints "zelt: help book /usr/share/zelt/help/zelt.hhp" window_check

for page in zelt zelt-run zelt-sim; do
  check "man $page renders without warnings" silent_stderr env MANWIDTH=80 man --warnings $page
done
check "man zelt-run lists the exit statuses" prints "EXIT STATUS" env MANWIDTH=80 man zelt-run
for program in zelt zelt-run zelt-sim; do
  check "no source path in $program" \
    bash -c "! strings /usr/bin/$program | grep -qF '$source_dir'"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed"
  exit 1
fi
echo "package checks passed"
