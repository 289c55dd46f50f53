#!/usr/bin/env bash
# Takes a picture of zelt-run's live display in an 80-column terminal, playing the demo program
# on the simulated generator. Usage: tools/screenshot-terminal.sh [output.png]
# (default docs/screenshot-terminal.png). Needs a build (ZELT_BUILD_DIR, default build/), tmux
# and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${ZELT_BUILD_DIR:-$root/build}" && pwd)
out=${1:-$root/docs/screenshot-terminal.png}
work=$(mktemp -d)
session=zelt-shot-$$
cleanup() {
  tmux kill-session -t "$session" 2>/dev/null || true
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/zelt-sim" --model 4 --crystal 2 --clock 2 --link "$work/generator" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do [ -e "$work/generator" ] && break; sleep 0.1; done

tmux new-session -d -s "$session" -x 80 -y 9 \
  "TERM=xterm-256color '$build/tools/zelt-run' --port '$work/generator' '$root/examples/demo.frq'; sleep 60"
sleep "${ZELT_SCREENSHOT_WAIT:-18}"
tmux capture-pane -p -t "$session" >"$work/screen.txt"
convert -background '#1e1e1e' -fill '#d0d0d0' -font DejaVu-Sans-Mono -pointsize 15 \
  -border 12 -bordercolor '#1e1e1e' label:"$(cat "$work/screen.txt")" "$out"
echo "$out"
