#!/usr/bin/env bash
# Configures and builds the main (release) build in ./build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# PROJECT_WERROR=ON (set by scripts/test.sh) turns compiler warnings into errors. Unset, the build
# folder keeps the setting it has (off in a new one): a different setting changes every compile
# line and rebuilds everything.
werror=()
[ -z "${PROJECT_WERROR:-}" ] || werror=(-DPROJECT_WERROR="$PROJECT_WERROR")
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${werror[@]}" >/dev/null
cmake --build build
