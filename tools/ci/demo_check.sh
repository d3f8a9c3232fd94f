#!/usr/bin/env bash
# The README's demo command checked as a user would use it: "tools/setup.sh demo [pause]"
# started on an X display of its own (Xvfb, started here through tests/run_with_x.sh), without
# a terminal. Waits for the demo's window, closes it the way a window manager does
# (WM_DELETE_WINDOW) and checks that the program then ends with exit code 0 within a few
# seconds.
#   tools/ci/demo_check.sh [pause|medialist]
# Environment: ORVANE_DEMO_WAIT (seconds the build and start may take, default 2700),
# ORVANE_DEMO_SHOW (seconds the window stays open, as a user would look at it, default 2; the
# pause demo has played and paused by then), ORVANE_DEMO_CLOSE_WAIT (seconds from the close
# to the end, default 10).
set -euo pipefail
cd "$(dirname "$0")/../.."

case "${1:-}" in
  "" | medialist) name=DemoOrvaneMediaListPlayer ;;
  pause) name=DemoOrvanePlayerPauseAtStart ;;
  *) echo "usage: $0 [pause|medialist]" >&2; exit 2 ;;
esac
if [ "${ORVANE_DEMO_CHECK_ON_X:-}" != 1 ]; then
  ORVANE_DEMO_CHECK_ON_X=1 exec tests/run_with_x.sh "$0" "$@"
fi

tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "demo check FAILED: $*" >&2; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

cc -O2 -Wall -o "$tmp/wm_close" tools/ci/wm_close.c -lX11

# setup.sh ends by exec'ing the demo, so this process id becomes the demo's.
echo "--- tools/setup.sh demo ${1:-} on display $DISPLAY"
tools/setup.sh demo "$@" </dev/null &
pid=$!

# The build comes first: wait while the command runs, for a visible window of this process
# whose caption starts with the demo's name.
deadline=$(( SECONDS + ${ORVANE_DEMO_WAIT:-2700} ))
win=
while [ -z "$win" ]; do
  kill -0 "$pid" 2>/dev/null || { wait "$pid" && rc=0 || rc=$?; fail "the command ended (exit code $rc) before a window appeared"; }
  [ $SECONDS -lt $deadline ] || fail "no window of $name within ${ORVANE_DEMO_WAIT:-2700} s"
  win=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$name" 2>/dev/null | head -n1) || true
  [ -n "$win" ] || sleep 0.2
done
shown=$(now_ms)
caption=$(xdotool getwindowname "$win")
echo "--- window $win: \"$caption\""
expected="$name Qt LINUX x$(getconf LONG_BIT)"
[ "$caption" = "$expected" ] || fail "caption \"$caption\", expected \"$expected\""

sleep "${ORVANE_DEMO_SHOW:-2}"
kill -0 "$pid" 2>/dev/null || { wait "$pid" && rc=0 || rc=$?; fail "ended by itself (exit code $rc) before it was closed"; }
"$tmp/wm_close" "$win" || fail "could not send WM_DELETE_WINDOW to window $win"
closed=$(now_ms)
limit=$(( closed + ${ORVANE_DEMO_CLOSE_WAIT:-10} * 1000 ))
while kill -0 "$pid" 2>/dev/null && [ "$(now_ms)" -lt "$limit" ]; do sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  fail "still running ${ORVANE_DEMO_CLOSE_WAIT:-10} s after WM_DELETE_WINDOW"
fi
ended=$(now_ms)
wait "$pid" && rc=0 || rc=$?
pid=
echo "--- closed $(( closed - shown )) ms after its window showed; ended $(( ended - closed )) ms after the close, exit code $rc"
[ "$rc" -eq 0 ] || fail "exit code $rc"
echo "demo check passed: $name"
