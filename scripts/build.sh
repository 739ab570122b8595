#!/usr/bin/env bash
# Configures and builds the main (release) build in ./build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# PROJECT_WERROR=ON (set by scripts/test.sh) turns compiler warnings into errors.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPROJECT_WERROR="${PROJECT_WERROR:-OFF}" >/dev/null
cmake --build build
