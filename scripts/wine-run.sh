#!/usr/bin/env bash
# Runs one Windows executable of the build inside the test session that
# scripts/wine-session.sh started (ctest's cross-compiling emulator).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
: "${WINEPREFIX:?WINEPREFIX names the test prefix; run the tests through ctest}"
session="$WINEPREFIX.session"
if [ ! -f "$session" ]; then
  echo "no Wine session for $WINEPREFIX: run the tests through ctest" >&2
  exit 2
fi
. "$session"
export DISPLAY
# Test programs move the pointer, take the foreground and read the screen:
# two suites on one display (a developer's own, say) take turns, one
# program at a time. flock holds the lock itself (-o): a Wine service that
# the program starts, and that outlives it, must not inherit it.
lock="${TMPDIR:-/tmp}/quorvane-display-${DISPLAY//[^A-Za-z0-9.]/_}.lock"
rc=0
flock -o -w 1800 -E 75 "$lock" "$WINELOADER" "$@" || rc=$?
[ $rc != 75 ] || echo "wine-run.sh: waited 30 minutes for $lock: another suite holds display $DISPLAY" >&2
exit $rc
