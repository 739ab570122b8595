#!/usr/bin/env bash
# Runs the fault checks of .clang-tidy over the project's own C/C++ sources, using a build's
# compile commands (the main build's unless -p names another; configured here when missing).
# Exits non-zero on any finding and names the files.
#   bash scripts/tidy.sh [-j N] [-p BUILD_DIR] [file regex]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
dir=build
while [ "${1:-}" = "-j" ] || [ "${1:-}" = "-p" ]; do
  case $1 in
    -j) jobs=$2 ;;
    -p) dir=$2 ;;
  esac
  shift 2
done
filter=${1:-'^(?!.*/build[^/]*/).*/(platform|reverb|eq|panel|tools|bench)/.*\.(cpp|cc|c)$'}
[ -f "$dir/compile_commands.json" ] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Generated sources (pictures, Qt's moc) must exist before their users can be checked.
cmake --build "$dir" --target all -j "$jobs" >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# A GCC build's warning options clang does not know are no finding (with -Werror they would be).
run-clang-tidy -p "$dir" -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option "$filter" >"$log" 2>&1 ||
  status=$?
# Only the findings are shown: not the commands run nor the counts of suppressed warnings.
sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -vE '^(clang-tidy-[0-9]+ |[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated|Suppressed [0-9]+ warnings|Use -header-filter|Running clang-tidy)' || true
if [ "$status" -ne 0 ]; then
  files=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -oE '^[^ :]+:[0-9]+:[0-9]+: (error|warning):' | cut -d: -f1 | sort -u)
  echo "clang-tidy findings in: ${files:-(see above)}" >&2
  exit 1
fi
