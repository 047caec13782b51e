#!/usr/bin/env bash
# Takes the picture of the main window that README.md shows and writes it to
# docs/screenshot.png (or to the file given as $1). Builds what is missing,
# then runs the screenshot session (tests/tools/screenshot_session.cpp)
# under an Xvfb and a Wine prefix of its own (build/wine-shot): the real
# window of this build merges a sample tree with the pdftk test double,
# reaches rows in every status, rests the pointer on a merged row until its
# tip shows, and saves what the screen shows of the window and the tip.
# Every step of the session waits for what it needs, with a deadline that
# says what it waited for; no step waits for a guessed time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-docs/screenshot.png}
. scripts/wine-env.sh
# Why not the 32-bit build, where that is so.
[ "$WINEARCH" = win32 ] || choose_word_size say
build_tool >/dev/null
echo "screenshot.sh: $BUILD_SAID"

# The session and the double in a folder of their own, where the double
# stands beside the session as pdftk.exe, away from the test programs.
shot_dir="$root/build/screenshot"
rm -rf "$shot_dir"
mkdir -p "$shot_dir"
cp "$BUILD_BIN/screenshot_session.exe" "$BUILD_BIN/pdftk_double.exe" "$shot_dir/"

export WINEPREFIX="$root/build/wine-shot"
log="$WINEPREFIX.log"
mkdir -p "$WINEPREFIX"
: >"$log"
XVFB_PID=
trap end_session EXIT
trap 'exit 130' INT TERM
unset DISPLAY
start_xvfb "$log"
boot_prefix "$log" unmanaged

# The sample tree lies in the prefix's own drive C:, so that the picture
# shows a path as a user's might read; the session makes it anew and
# removes it.
picture="$shot_dir/screenshot.bmp"
errors="$shot_dir/session.err"
# In the background, so that Ctrl+C or a signal ends the wait at once.
wine "$shot_dir/screenshot_session.exe" 'C:\档案' "$(winepath -w "$picture")" </dev/null 2>"$errors" &
if ! wait $!; then
  echo "screenshot.sh: the session failed; it said:" >&2
  iconv -f GBK -t UTF-8 -c "$errors" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"
bmptopnm "$picture" 2>/dev/null | pnmtopng >"$out.part" 2>/dev/null
mv "$out.part" "$out"
rm -f "$picture"
echo "screenshot.sh: wrote $out"
