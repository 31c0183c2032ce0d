#!/usr/bin/env bash
# Builds the program and its tests, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The benchmark programs are built by tools/main.sh and a plain build; no test runs them.
bash tools/build.sh -DTHLM_BUILD_BENCH=OFF
jobs=${THLM_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The window captures run for minutes on a busy machine; the test tables set their own shorter limits.
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 900
