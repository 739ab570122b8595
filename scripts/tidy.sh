#!/usr/bin/env bash
# Runs the fault checks of .clang-tidy over the project's own C/C++ sources, using the main
# build's compile commands (configured here when missing). Exits non-zero on any finding.
#   bash scripts/tidy.sh [-j N] [file regex]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
filter=${1:-'^(?!.*/build[^/]*/).*/(platform|reverb|eq|panel|tools|bench)/.*\.(cpp|cc|c)$'}
[ -f build/compile_commands.json ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Generated sources (pictures, Qt's moc) must exist before their users can be checked.
cmake --build build --target all >/dev/null
run-clang-tidy -p build -j "$jobs" -quiet "$filter"
