#!/usr/bin/env bash
# The test command's closing count, over ctest JUnit reports shaped as ctest 3.25 writes them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
count=$here/../junit_count.sh
fail=0
expect() {
  local want=$1 got
  shift
  got=$(bash "$count" "$@")
  if [ "$got" != "$want" ]; then
    echo "junit_count.sh $*: got '$got', want '$want'"
    fail=1
  fi
}
# passed (skips included), failed (a missing program included), skipped
expect "2 3 1" "$here/data/junit-a.xml"
expect "1 1 0" "$here/data/junit-b.xml"  # the last test of a file is still counted
expect "3 4 1" "$here/data/junit-a.xml" "$here/data/junit-b.xml"
expect "0 0 0"  # no stage had tests
exit "$fail"
