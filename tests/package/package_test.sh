#!/usr/bin/env bash
# The release package holds exactly quorvane.exe, README.txt and SHA256SUMS;
# the checksums hold for what was unpacked, and the exe is the 32-bit
# release that was built.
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
cmp -s "$unpacked/quorvane.exe" build/win32/bin/quorvane.exe || fail "quorvane.exe is not the release built in build/win32"
echo "package_check: $zip holds quorvane.exe, README.txt and SHA256SUMS; the checksums hold"
