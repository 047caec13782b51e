#!/usr/bin/env bash
# The whole test suite from a fresh clone: installs what is missing, then
# configures, builds and runs every test under Wine.
# Where the host runs 32-bit code, the suite runs against the 32-bit
# quorvane.exe that users get (build/win32, which the package is made from)
# in a 32-bit Wine prefix, and then against the 64-bit build (build/win64)
# as well. Elsewhere, or with QUORVANE_TESTS_64=1, it says so in one line and
# runs the 64-bit suite; the 32-bit build is still built, with warnings as
# errors, and its package checked.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/word-size.sh
choose_word_size say
scripts/setup.sh
started=$SECONDS

if [ "$QUORVANE_BITS" = 32 ]; then
  echo "test.sh: the whole suite runs against the 32-bit build that users get (build/win32/bin/quorvane.exe, i686) in a 32-bit Wine prefix"
  cmake --preset win32
  cmake --build --preset win32
  # The 64-bit build compiles while the 32-bit suite runs, which mostly
  # waits on Wine; no test's verdict depends on how busy the machine is.
  mkdir -p build
  win64_log=build/win64-build.log
  (cmake --preset win64 && cmake --build --preset win64) >"$win64_log" 2>&1 &
  win64_build=$!
  # Never left running when the 32-bit suite fails or this script ends
  # early: the build and every compiler it started go. (It stays in this
  # script's process group, so whoever ends the group ends it too.)
  kill_tree() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do kill_tree "$child"; done
    kill "$1" 2>/dev/null || true
  }
  trap 'kill_tree "$win64_build"' EXIT
  if ! ctest --preset win32; then
    exit 1
  fi
  echo "test.sh: the 32-bit suite passed; now the 64-bit build (build/win64) in a 64-bit Wine prefix"
  if ! wait "$win64_build"; then
    cat "$win64_log"
    echo "test.sh: the 64-bit build failed" >&2
    exit 1
  fi
  trap - EXIT
  tail -n 1 "$win64_log"
  ctest --preset win64
  echo "test.sh: the 32-bit and the 64-bit suite passed in $((SECONDS - started)) s"
else
  cmake --preset win32
  cmake --build --preset win32
  ctest --preset win32 -R '^package_check$'
  cmake --workflow --preset win64
  echo "test.sh: the 64-bit suite passed in $((SECONDS - started)) s; the 32-bit exe was built but not run"
fi
