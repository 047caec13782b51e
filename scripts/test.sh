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
  cmake --workflow --preset win32
  echo "test.sh: the 32-bit suite passed; now the 64-bit build (build/win64) in a 64-bit Wine prefix"
  cmake --workflow --preset win64
  echo "test.sh: the 32-bit and the 64-bit suite passed in $((SECONDS - started)) s"
else
  cmake --preset win32
  cmake --build --preset win32
  ctest --preset win32 -R '^package_check$'
  cmake --workflow --preset win64
  echo "test.sh: the 64-bit suite passed in $((SECONDS - started)) s; the 32-bit exe was built but not run"
fi
