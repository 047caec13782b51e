#!/usr/bin/env bash
# The release package holds exactly quorvane.exe, README.txt and SHA256SUMS;
# the checksums hold for what was unpacked, the exe is the 32-bit build that
# the tests ran, and its size is within the release's range
# (scripts/release-size.sh, which scripts/package.sh holds it to as well).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/release-size.sh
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

least=$release_size_least
most=$release_size_most
[[ "$least" =~ ^[0-9]+$ && "$most" =~ ^[0-9]+$ && "$least" -lt "$most" ]] ||
  fail "scripts/release-size.sh gives no range of sizes ($least to $most)"
# The range's edges, on files of those sizes: the decision that
# scripts/package.sh takes before it makes a package.
for edge in "$((least - 1)) outside" "$least within" "$most within" "$((most + 1)) outside"; do
  read -r bytes verdict <<<"$edge"
  truncate -s "$bytes" "$unpacked/edge"
  if release_size_fault "$unpacked/edge" >/dev/null; then seen=within; else seen=outside; fi
  [ "$seen" = "$verdict" ] || fail "a file of $bytes bytes is taken as $seen the range $least to $most"
done
rm "$unpacked/edge"
size=$(stat -c %s "$unpacked/quorvane.exe")
why=$(release_size_fault "$unpacked/quorvane.exe") || fail "$why"
# The demangler's tables: the sign that libstdc++'s verbose handler of an
# uncaught exception is linked in again.
! grep -q 'basic_iostream' "$unpacked/quorvane.exe" || fail "quorvane.exe holds the C++ name demangler"
echo "package_check: $zip holds quorvane.exe ($size bytes, within $least to $most), README.txt and SHA256SUMS; the checksums hold"
