#!/usr/bin/env bash
# Takes a screenshot of the window during a run on the simulated generator.
# Usage: tools/screenshot.sh [output.png]   (default docs/screenshot.png)
# Needs a build with zelt and zelt-sim (ZELT_BUILD_DIR, default build/), Xvfb and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${ZELT_BUILD_DIR:-$root/build}" && pwd)
out=${1:-$root/docs/screenshot.png}
settle_seconds=${ZELT_SCREENSHOT_WAIT:-4}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A private display, so that nothing else shows in the picture.
display=""
for n in $(seq 121 160); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  display=":$n"
  break
done
[ -n "$display" ] || { echo "no free display number for Xvfb" >&2; exit 1; }

"$build/tools/zelt-sim" --model 1 --crystal 1 --clock 0 --link "$work/generator" >"$work/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$work/generator" ] && break; sleep 0.1; done

# The settings file lies beside the executable: a private copy keeps the user's settings apart.
cp "$build/frontend/zelt" "$work/zelt"
printf 'port=%s\n' "$work/generator" >"$work/zelt.cfg"
# No remembered geometry: the window opens at the size of its first start.

program="$root/examples/demo.frq"
if [ ! -f "$program" ]; then
  program="$work/demo.frq"
  printf '# two tones on channel A, then a sweep\ndwell 20\n1000\n2500\nsweep 100 200 5\n' \
    >"$program"
fi

(cd "$work" && DISPLAY="$display" exec ./zelt -r "$program" >"$work/zelt.log" 2>&1) &
pids+=($!)
sleep "$settle_seconds"

mkdir -p "$(dirname "$out")"
# The window by its title, whatever size its minimum made it.
DISPLAY="$display" import -window "$program - Zelt" "$out"
echo "$out"
