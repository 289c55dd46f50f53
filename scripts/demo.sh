#!/usr/bin/env bash
# Installs what is missing, builds Zelt, starts the simulated generator and the window on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
demo_dir=$(mktemp -d /tmp/zelt-demo.XXXXXX)
port="$demo_dir/generator"
build/tools/zelt-sim --model 1 --link "$port" &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true; rm -rf "$demo_dir"' EXIT
for _ in $(seq 50); do [ -e "$port" ] && break; sleep 0.1; done
build/frontend/zelt
