#!/usr/bin/env bash
# Installs what is missing, builds Zelt and runs every test (window tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/test-sanitizers.sh
cd "${ZELT_BUILD_DIR:-build}"
# The window tests need what a desktop gives: decorated frames and keys routed to the focus.
../scripts/with-display.sh --window-manager ctest --output-on-failure -j 2 --timeout 300
