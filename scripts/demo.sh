#!/usr/bin/env bash
# Installs what is missing, builds Zelt, starts the simulated generator and plays the demo
# program in the window. Close the window to end the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# The three programs alone, optimised, without the test suites: the demo shows in minutes.
build_dir=${ZELT_DEMO_BUILD_DIR:-build-demo}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target zelt zelt-run zelt-sim

# A fixed link path, so the port remembered in the settings file stays valid between demos; a
# link left there by a demo that was killed is replaced (--force).
port=/tmp/zelt-sim-demo
# The simulator's decoded log goes to a file, so the terminal shows the display alone.
sim_log=${TMPDIR:-/tmp}/zelt-sim-demo.log
"$build_dir/tools/zelt-sim" --model 1 --link "$port" --force >"$sim_log" 2>&1 &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true; echo "What the simulated generator received: $sim_log"' EXIT
for _ in $(seq 50); do [ -e "$port" ] && break; sleep 0.1; done

# First start: remember the simulated generator's port instead of asking for one, in a settings
# file of the build's own beside its window (so the user's own settings stay as they are).
settings="$build_dir/frontend/zelt.cfg"
if ! grep -q '^port=' "$settings" 2>/dev/null; then
  echo "port=$port" >> "$settings"
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No display: playing the demo program in the terminal instead of the window."
  "$build_dir/tools/zelt-run" --port "$port" examples/demo.frq
else
  "$build_dir/frontend/zelt" -r examples/demo.frq
fi
