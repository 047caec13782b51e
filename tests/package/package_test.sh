#!/usr/bin/env bash
# The release package holds exactly quorvane.exe, README.txt and SHA256SUMS;
# the checksums hold for what was unpacked, the exe is the 32-bit build that
# the tests ran, and its size is within the range that README.md gives.
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() { echo "package_check: $*" >&2; exit 1; }

zip=$(scripts/package.sh | tail -n 1)
[ -f "$zip" ] || fail "scripts/package.sh made no package ($zip)"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")

held=$(cd "$unpacked" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$held" = "README.txt SHA256SUMS quorvane.exe " ] || fail "the package holds: $held"
listed=$(cut -d' ' -f3- "$unpacked/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "README.txt quorvane.exe " ] || fail "SHA256SUMS lists: $listed"
(cd "$unpacked" && sha256sum --check --strict --quiet SHA256SUMS) || fail "the checksums do not hold"
cmp -s "$unpacked/quorvane.exe" build/win32/bin/quorvane.exe || fail "quorvane.exe is not the one built and tested in build/win32"

# "the package check fails it outside 400,000 to 470,000 bytes", maybe
# across a line break.
range=$(tr '\n' ' ' <README.md | grep -o 'package check fails it *outside *[0-9,]* *to *[0-9,]* *bytes' |
  tr -d , | awk '{print $6, $8}')
read -r least most <<<"$range"
[ -n "$least" ] && [ -n "$most" ] || fail "README.md gives no size range of quorvane.exe"
size=$(stat -c %s "$unpacked/quorvane.exe")
[ "$size" -ge "$least" ] && [ "$size" -le "$most" ] ||
  fail "quorvane.exe has $size bytes; README.md says $least to $most"
# The demangler's tables: the sign that libstdc++'s verbose handler of an
# uncaught exception is linked in again.
! grep -q 'basic_iostream' "$unpacked/quorvane.exe" || fail "quorvane.exe holds the C++ name demangler"
echo "package_check: $zip holds quorvane.exe ($size bytes, README.md: $least to $most), README.txt and SHA256SUMS; the checksums hold"
