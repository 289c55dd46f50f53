#!/usr/bin/env bash
# Installs what building and testing Zelt needs from Debian's packages (root, or sudo);
# with the argument `run`, only what building and running the programs needs.
set -euo pipefail

# What building and running the three programs needs; `run` installs only that (the demo).
packages=(build-essential cmake pkg-config libwxgtk3.2-dev libncurses-dev)
# What the tests, the sanitizer and fuzz stages and the package check need besides.
if [ "${1:-all}" != run ]; then
  packages+=(libgtest-dev googletest libbenchmark-dev xvfb xauth libpalm-perl
             librsvg2-bin dpkg-dev file desktop-file-utils appstream man-db clang lintian
             shared-mime-info libclang-rt-14-dev openbox xdotool x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
