#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour checks on) and replays
# their corpora, each input once: the check pass and a whole run over every program the fuzzers
# kept, crash inputs found earlier included, and the run corpus on the differential target (the
# parser and the editor's colouring read the same statements). A failing input makes the script
# fail.
#
# To fuzz further (in the background, a core to spare):
#   cd "$(mktemp -d)" && nice -n 10 <build-fuzz>/tests/fuzz/fuzz_run -jobs=1 -max_total_time=600 \
#     -timeout=10 -max_len=4096 -dict=<repo>/tests/fuzz/program.dict <repo>/tests/fuzz/corpus/run
# (the same with fuzz_differential compares the parser with the editor's colouring)
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_dir=${ZELT_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$fuzz_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELT_FUZZ=ON -DZELT_BUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$fuzz_dir" -j "$(nproc)" --target fuzz_check fuzz_run fuzz_differential

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for pair in check:check run:run differential:run; do
  target=${pair%%:*} corpus=${pair#*:}
  echo "fuzz_$target: replaying tests/fuzz/corpus/$corpus"
  if ! "$fuzz_dir/tests/fuzz/fuzz_$target" -runs=0 -timeout=10 -rss_limit_mb=2048 \
      "tests/fuzz/corpus/$corpus" >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  tail -n 1 "$log"
done
