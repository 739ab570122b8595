#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   0. the house rules: the code style (scripts/format.sh --check), no compiler warning in the
#      main build (GCC) nor in a second build of everything with clang (build-clang/), and no
#      clang-tidy finding in the product sources (scripts/tidy.sh; test sources are left out to
#      keep CI short),
#   1. the main build's tests,
#   2. the threaded tests again under ThreadSanitizer, each three times,
#   3. every fuzz target for a short, bounded time (clang, AddressSanitizer, UBSan),
#   4. the tests labelled asan again under AddressSanitizer with leak checking (build-asan/, target
#      asan_tests): every test that drives an editor, a dialog, a preset file or a host thread of
#      either plug-in, the kit or the framework, X11 editor tests included; scripts/lsan.supp names
#      the functions that make the lasting data of system libraries that the leak check leaves out.
# Every stage runs even when an earlier one failed; the last line counts the tests of all stages
# (from ctest's JUnit reports), and the script fails when any stage failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
jobs=$(nproc)
reports=()
failed_stages=()

# run_stage NAME BUILD_DIR [ctest options...]: runs that build folder's tests, JUnit report kept.
# `launcher` (an array) may name a program that starts ctest.
launcher=()
run_stage() {
  local name=$1 dir=$2
  shift 2
  local report="$root/$dir/junit-$name.xml"
  rm -f "$report"
  if [ -z "$(ctest --test-dir "$dir" -N "$@" | grep -E '^\s*Test\s+#')" ]; then
    echo "$name: no tests"
    return 0
  fi
  reports+=("$report")
  "${launcher[@]}" ctest --test-dir "$dir" --output-on-failure --output-junit "$report" -j "$jobs" "$@" ||
    failed_stages+=("$name")
}

bash "$root/scripts/format.sh" --check || failed_stages+=("format")

# Both builds treat warnings as errors here; a user's own build only shows them.
if PROJECT_WERROR=ON "$root/scripts/build.sh"; then
  run_stage main build
else
  failed_stages+=("main (build)")
fi

# The same sources with clang's warnings; its tests are not run again (the fuzz stage runs
# clang-built code).
if CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DPROJECT_WERROR=ON >/dev/null &&
   cmake --build build-clang; then
  echo "clang: built without warnings"
  # clang-tidy reads the clang build's compile commands: the same compiler's options.
  product_sources='^(?!.*/build[^/]*/)(?!.*/tests/).*/(platform|reverb|eq|panel|tools|bench)/.*\.(cpp|cc|c)$'
  bash "$root/scripts/tidy.sh" -j "$jobs" -p build-clang "$product_sources" || failed_stages+=("tidy")
else
  failed_stages+=("clang (build)" "tidy (needs the clang build)")
fi

if cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJECT_SANITIZER=thread >/dev/null &&
   cmake --build build-tsan --target tsan_tests; then
  # setarch -R: TSan on newer kernels needs the address space unrandomised.
  launcher=(setarch "$(uname -m)" -R)
  # Three runs of each: a race that shows only now and then must not pass on one lucky run.
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_stage tsan build-tsan -L tsan --repeat until-fail:3
  launcher=()
else
  failed_stages+=("tsan (build)")
fi

if CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJECT_FUZZ=ON >/dev/null &&
   cmake --build build-fuzz --target fuzzers; then
  run_stage fuzz build-fuzz -L fuzz
else
  failed_stages+=("fuzz (build)")
fi

# A test joins this stage by its label asan (project_add_gtest), which also puts its program into
# the target asan_tests. Child processes (vsthost, the setup tools) inherit the options.
if cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJECT_SANITIZER=address >/dev/null &&
   cmake --build build-asan --target asan_tests; then
  # use_tls=0: this toolchain's leak checker misreads a plug-in's dynamic thread-local block (a
  # bogus range) and its tracer crashes at exit ("Tracer caught signal 11"). Not scanning
  # thread-locals as roots can only report more as leaked, never hide a leak.
  # fast_unwind_on_malloc=0: whole allocation stacks, through libraries without frame pointers,
  # so that lsan.supp can name the functions that make a library's lasting data.
  ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:use_tls=0" \
    run_stage asan build-asan -L asan
else
  failed_stages+=("asan (build)")
fi

# One closing line over the stages, counted from ctest's JUnit reports.
read -r passed failed skipped < <(bash "$root/scripts/junit_count.sh" "${reports[@]}")
if [ "${#failed_stages[@]}" -gt 0 ]; then
  echo "failed stages: ${failed_stages[*]}"
else
  echo "all stages ran"
fi
[ "$skipped" -eq 0 ] || echo "skipped on purpose (counted as passed): $skipped"
echo "tests: $passed passed, $failed failed"
[ "${#failed_stages[@]}" -eq 0 ] && [ "$failed" -eq 0 ]
