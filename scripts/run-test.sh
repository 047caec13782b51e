#!/usr/bin/env bash
# Runs one test program of the build with doctest's options, in the Wine
# session that ctest runs the tests in: the session is started before it and
# ended after it, however it ends.
#   scripts/run-test.sh PROGRAM [doctest options]
#   scripts/run-test.sh jobs_tests
#   scripts/run-test.sh jobs_tests --test-case="the merge command line*"
#   scripts/run-test.sh app_tests --list-test-cases
# doctest splits a filter at its commas: leave them out, or write \, in single
# quotes (--test-case='*command line\, byte for byte*').
# PROGRAM is a test program of tests/CMakeLists.txt (sys_tests, jobs_tests,
# ui_tests, app_tests, e2e_tests), of the build that the other scripts take
# (scripts/word-size.sh: the 32-bit one where the host runs 32-bit code), and
# must be built (cmake --build --preset win32, or win64). The exit code is
# the program's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=${1:?usage: scripts/run-test.sh PROGRAM [doctest options]}
shift
. scripts/wine-env.sh
exe="$root/$BUILD_BIN/$program.exe"
if [ ! -f "$exe" ]; then
  echo "run-test.sh: no $BUILD_BIN/$program.exe: build it first (cmake --build --preset win${WINEARCH#win})" >&2
  exit 2
fi
# The prefix that ctest's session fixture uses for this build.
export WINEPREFIX="$root/${BUILD_BIN%/bin}/wine-test"
scripts/wine-session.sh start "$WINEPREFIX"
trap 'scripts/wine-session.sh stop "$WINEPREFIX"' EXIT
rc=0
scripts/wine-run.sh "$exe" "$@" || rc=$?
exit $rc
