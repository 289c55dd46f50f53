#!/usr/bin/env bash
# Builds the suites where the engine thread meets the run controls and the display adapter with
# the thread sanitizer, and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZELT_TSAN_BUILD_DIR:-build-tsan}
suites=(test_run_controls test_engine_run test_engine_wait test_ui)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DZELT_SANITIZER=thread -DZELT_BUILD_GUI=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target "${suites[@]}"
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1"
for suite in "${suites[@]}"; do
  echo "thread sanitizer: $suite"
  "$build_dir/tests/$suite" --gtest_brief=1
done
