#!/usr/bin/env bash
# The headless suites under the sanitizers: every core suite with address and undefined-behaviour
# checks, and the suites where the engine thread meets the run controls and the display adapter
# with the thread sanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

asan_dir=${ZELT_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$asan_dir" -DCMAKE_BUILD_TYPE=Debug -DZELT_SANITIZER=address -DZELT_BUILD_GUI=OFF >/dev/null
cmake --build "$asan_dir" -j "$(nproc)"
(cd "$asan_dir" && ctest -L core -j 2 --timeout 300 --output-on-failure)

tsan_dir=${ZELT_TSAN_BUILD_DIR:-build-tsan}
# The thread suites, and the terminal runner under signals, job control and stalled output (its
# tests start the instrumented zelt-run of this build).
suites=(test_run_controls test_engine_run test_engine_wait test_label_display test_run_stress test_output_pump
        test_zelt_run_faults test_zelt_run test_zelt_run_endings test_zelt_run_live test_run_log
        test_window_headless)
cmake -S . -B "$tsan_dir" -DCMAKE_BUILD_TYPE=Debug -DZELT_SANITIZER=thread -DZELT_BUILD_GUI=OFF >/dev/null
cmake --build "$tsan_dir" -j "$(nproc)" --target "${suites[@]}" zelt-run zelt-sim
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
for suite in "${suites[@]}"; do
  echo "thread sanitizer: $suite"
  "$tsan_dir/tests/$suite" --gtest_brief=1
done
