#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the main build's tests,
#   2. the threaded tests again under ThreadSanitizer,
#   3. every fuzz target for a short, bounded time (clang, AddressSanitizer, UBSan).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$root/scripts/build.sh"
ctest --test-dir build --output-on-failure -j "$jobs" | tee -a "$log"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJECT_SANITIZER=thread >/dev/null
cmake --build build-tsan --target tsan_tests
if [ -n "$(ctest --test-dir build-tsan -N -L tsan | grep -E '^\s*Test\s+#')" ]; then
  # setarch -R: TSan on newer kernels needs the address space unrandomised.
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    setarch "$(uname -m)" -R ctest --test-dir build-tsan -L tsan --output-on-failure -j "$jobs" | tee -a "$log"
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJECT_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzzers
if [ -n "$(ctest --test-dir build-fuzz -N -L fuzz | grep -E '^\s*Test\s+#')" ]; then
  ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$jobs" | tee -a "$log"
fi

# One closing line over the three stages.
passed=0
failed=0
while read -r total bad; do
  passed=$((passed + total - bad))
  failed=$((failed + bad))
done < <(sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2 \1/p' "$log")
echo "all three stages ran"
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
