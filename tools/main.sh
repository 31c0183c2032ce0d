#!/usr/bin/env bash
# Builds the program and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
./build/app/thrustloom --version
./build/app/thrustloom --build-info
