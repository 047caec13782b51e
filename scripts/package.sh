#!/usr/bin/env bash
# Builds the release package: build/quorvane-<version>.zip holding the 32-bit
# quorvane.exe, README.txt (the short text for Windows users) and SHA256SUMS,
# their checksums in the form that `sha256sum -c SHA256SUMS` checks.
# quorvane.exe is the one of build/win32, the build whose tests run it; no
# package is made of one whose size lies outside scripts/release-size.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/release-size.sh
scripts/setup.sh
[ -f build/win32/CMakeCache.txt ] || cmake --preset win32 >/dev/null
cmake --build --preset release >/dev/null
if ! why=$(release_size_fault build/win32/bin/quorvane.exe); then
  echo "package: no package made: $why" >&2
  exit 1
fi

version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=build/package
rm -rf "$stage"
mkdir -p "$stage"
cp build/win32/bin/quorvane.exe "$stage/"
# Windows' Notepad reads UTF-8 with its mark and CRLF line ends.
{ printf '\357\273\277'; sed 's/$/\r/' docs/README-windows.txt; } >"$stage/README.txt"
(cd "$stage" && sha256sum quorvane.exe README.txt >SHA256SUMS)
zip="$PWD/build/quorvane-$version.zip"
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip quorvane.exe README.txt SHA256SUMS)
echo "$zip"
