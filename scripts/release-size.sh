# Sourced. The size in bytes that the released quorvane.exe may have: the one
# place that scripts/package.sh (which makes no package outside it) and the
# package check (tests/package/package_test.sh) read. About 496 KB: the
# merges, their reasons and the window's parts (about 440 KB), and the page
# count reader of merged files, the listing and the pdftk search off the
# window's thread, and the reasons of folders that cannot be listed and of
# full disks (about 55 KB). Far less or far more is a sign that the build changed rather than
# the code: a build other than build/win32's Release, or part of the static
# runtime no longer linked in; debug information, -O3, or something heavy
# linked in again, such as libstdc++'s name demangler (about 50 KB, through
# its verbose handler of an uncaught exception). Move the range only with a
# change that explains the new size.
release_size_least=450000
release_size_most=540000

# Says why a file's size lies outside the range, and fails; silent within it.
release_size_fault() {
  local size
  size=$(stat -c %s "$1") || return 1
  if [ "$size" -lt "$release_size_least" ] || [ "$size" -gt "$release_size_most" ]; then
    echo "$1 has $size bytes, outside the release's $release_size_least to $release_size_most bytes (scripts/release-size.sh)"
    return 1
  fi
}
