#!/usr/bin/env bash
# Takes a screenshot of the window's Timeline page during a run on the simulated generator, with
# the cursor on its way across the picture.
# Usage: tools/screenshot-timeline.sh [output.png]   (default docs/screenshot-timeline.png)
# Needs a build with zelt and zelt-sim (ZELT_BUILD_DIR, default build/), Xvfb, xdotool and
# ImageMagick. ZELT_TIMELINE_TAB_X moves the click on the page's tab for other fonts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${ZELT_BUILD_DIR:-$root/build}" && pwd)
out=${1:-$root/docs/screenshot-timeline.png}
# How far into the run the picture is taken: the cursor has moved by then.
run_seconds=${ZELT_SCREENSHOT_WAIT:-12}
width=1000
height=700

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to five seconds for a file to appear.
wait_for_file() {
  for _ in $(seq 50); do [ -e "$1" ] && return 0; sleep 0.1; done
  echo "$1 did not appear" >&2
  return 1
}

# A private display, so that nothing else shows in the picture.
display=""
for n in $(seq 161 200); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  wait_for_file "/tmp/.X11-unix/X$n"
  display=":$n"
  break
done
[ -n "$display" ] || { echo "no free display number for Xvfb" >&2; exit 1; }
export DISPLAY=$display

"$build/tools/zelt-sim" --model 1 --crystal 1 --clock 0 --link "$work/generator" >"$work/sim.log" 2>&1 &
pids+=($!)
wait_for_file "$work/generator"

# The settings file lies beside the executable: a private copy keeps the user's settings apart.
cp "$build/frontend/zelt" "$work/zelt"
printf 'port=%s\n' "$work/generator" >"$work/zelt.cfg"

# A minute of tones, a pause and a sweep: something to see on both channels.
program="$work/timeline.frq"
cat >"$program" <<'PROGRAM'
# tones on channel A over a slow pulse on channel B
pulse 2 50
dwell 8
440
880
pause 4
dwell 0.5
sweep 200 2000 100
dwell 8
1320
660
PROGRAM

(cd "$work" && exec ./zelt -r "$program" >"$work/zelt.log" 2>&1) &
pids+=($!)

window=$(xdotool search --sync --onlyvisible --name "$program - Zelt" | head -n 1)
xdotool windowmove "$window" 0 0 windowsize --sync "$window" "$width" "$height"
sleep 1
# The run shows the first page. The notebook takes the lower half of the window below the menu
# and tool bars, its tabs along its top edge; the third tab, Timeline, begins about 290 pixels
# from the left with the default fonts. (Keys cannot switch the page: without a window manager
# the window never gets the keyboard.)
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
tab_row=$(( (HEIGHT - 60) / 2 + 75 ))
xdotool mousemove --window "$window" "${ZELT_TIMELINE_TAB_X:-328}" "$tab_row" click 1
sleep "$run_seconds"

mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "$out"
