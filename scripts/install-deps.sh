#!/usr/bin/env bash
# Installs what building and testing Zelt needs from Debian's packages (root, or sudo).
set -euo pipefail

packages=(build-essential cmake pkg-config libwxgtk3.2-dev libncurses-dev libgtest-dev googletest
          libbenchmark-dev xvfb xauth libpalm-perl
          librsvg2-bin dpkg-dev file desktop-file-utils appstream man-db clang lintian
          shared-mime-info
          libclang-rt-14-dev
          openbox xdotool x11-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
