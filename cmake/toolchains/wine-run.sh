#!/usr/bin/env bash
# wine-run.sh WINE64 PROGRAM [ARGS...]: runs a Windows test program under wine64 for CTest.
# Now and then Wine fails to start a process at all (seen once in a CI run of some 250 starts:
# a failure within 10 ms, before the program printed anything). Every test
# program here prints before it can fail, so a failed run that printed nothing never ran and
# is started again, at most twice. A program that ran, printed and failed is never retried.
set -u
wine64="$1"
shift
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  "$wine64" "$@" >"$out"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ "$attempt" -eq 3 ]; then
    cat "$out"
    exit "$status"
  fi
  echo "wine-run.sh: $1 ended with $status before printing anything; starting it again" >&2
done
