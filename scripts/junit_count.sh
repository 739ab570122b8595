#!/usr/bin/env bash
# Counts the tests of ctest JUnit reports: prints "PASSED FAILED SKIPPED" on one line.
# Counted as ctest counts them: a test skipped on purpose (GTEST_SKIP, a disabled test) passes
# and is also counted as skipped; one that did not run because its program is missing fails.
#   bash scripts/junit_count.sh build/junit-main.xml build-tsan/junit-tsan.xml ...
set -euo pipefail
awk '
  function close_pending() { if (pending) failed++; pending = 0 }
  FNR == 1 { close_pending() }
  /<testcase / {
    close_pending()
    status = ""
    if (match($0, /status="[a-z]*"/)) status = substr($0, RSTART + 8, RLENGTH - 9)
    if (status == "fail") failed++
    else if (status == "notrun") pending = 1
    else if (status == "disabled") { skipped++; passed++ }
    else passed++
    next
  }
  pending && /<skipped message="/ {
    if ($0 ~ /message="SKIP_/) { skipped++; passed++ } else failed++
    pending = 0
  }
  END { close_pending(); print passed + 0, failed + 0, skipped + 0 }
' /dev/null "$@"
