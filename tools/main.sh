#!/usr/bin/env bash
# Builds the program and runs its main job: the batch solve of the bundled reference engine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh -DTHLM_BUILD_BENCH=ON
./build/app/thrustloom --version
./build/app/thrustloom --build-info
./build/app/thrustloom --solve examples/reference_case.json
