#!/usr/bin/env bash
# Runs a test of the ASan build and passes on its exit code, with one exception: when
# LeakSanitizer's own tracer crashes during the leak check at exit ("Tracer caught signal"
# followed by "LeakSanitizer has encountered a fatal error"), the leak check did not run and
# the test has not failed; it is run once more, so that its leaks are still checked. That
# crash is a fault of the tool (GCC 12's sanitizer runtime, rarely, on a loaded machine),
# not of the program under test. Any other failure stands as it is.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ] && grep -q '^Tracer caught signal' "$log" &&
   grep -q 'LeakSanitizer has encountered a fatal error' "$log"; then
  echo "run_sanitized.sh: LeakSanitizer's tracer crashed, not the test; running it once more" >&2
  "$@"
  rc=$?
fi
exit "$rc"
