#!/usr/bin/env bash
# Installs what is missing, builds Zelt and runs every test: the sanitizer stage, the fuzz
# corpora replayed, every suite (window tests under Xvfb), then builds the Debian package,
# installs it and checks the installed programs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/test-sanitizers.sh
scripts/test-fuzz.sh
# The window tests need what a desktop gives: decorated frames and keys routed to the focus.
(cd "${ZELT_BUILD_DIR:-build}" &&
 ../scripts/with-display.sh --window-manager ctest --output-on-failure -j 2 --timeout 300)
scripts/test-package.sh
