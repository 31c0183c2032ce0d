#!/usr/bin/env bash
# Builds the program and runs its main job: the batch solve of the bundled reference engine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
# The command-line modes draw no window; a machine without a display still runs them.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
./build/app/thrustloom --version
./build/app/thrustloom --build-info
./build/app/thrustloom --solve examples/reference_case.json
