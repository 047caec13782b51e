# Shared by the scripts that run Windows programs under Wine: sourced, not run.
# Every program runs in a prefix of the project's own (never ~/.wine), with
# the GBK code page (LC_ALL=zh_CN.UTF-8 gives ANSI code page 936).

#
# A 32-bit build runs in a 32-bit prefix (WINEARCH=win32), a 64-bit build in
# a 64-bit one (win64); the build's toolchain file names its own, and the
# scripts take the build that scripts/word-size.sh chooses. Debian's
# /usr/bin/wine takes the 32-bit loader whenever it is installed, so the
# loader is chosen here and every Wine program goes through it.
. "$(dirname "${BASH_SOURCE[0]}")/word-size.sh"
if [ -z "${WINEARCH:-}" ]; then
  choose_word_size
  WINEARCH=win$QUORVANE_BITS
fi
export WINEARCH
export WINEDEBUG=${WINEDEBUG:--all}
export LC_ALL=zh_CN.UTF-8
unset WINESERVER
if [ "$WINEARCH" = win64 ]; then
  export WINELOADER=/usr/lib/wine/wine64
else
  export WINELOADER=/usr/lib/wine/wine
fi
wine() { "$WINELOADER" "$@"; }
wineboot() { "$WINELOADER" wineboot "$@"; }
winepath() { "$WINELOADER" winepath "$@"; }

# Starts Xvfb on a free display and exports DISPLAY; XVFB_PID is its pid.
# Xvfb's output goes to the log file $1, never to a pipe of the caller.
start_xvfb() {
  local log=$1 n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  setsid Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -nocursor ${XVFB_FBDIR:+-fbdir "$XVFB_FBDIR"} \
    </dev/null >>"$log" 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb did not start, see $log" >&2; return 1; }
    sleep 0.1
  done
  export DISPLAY=":$n"
}

# What a prefix depends on: its word size, the loader's version and the
# word sizes of Wine's installed libraries.
wine_setup() {
  echo "$WINEARCH $("$WINELOADER" --version 2>/dev/null)" /usr/lib/*-linux-gnu/wine
}

# Boots the prefix once (about 20 s the first time), then keeps one wineserver
# up for all later programs. The services that the first program starts
# inherit its output: they must never hold a pipe that somebody reads.
# $2: "unmanaged" makes Wine draw its own window frames, which is what a
# bare Xvfb without a window manager needs (else every destroyed window
# costs 2 s).
boot_prefix() {
  local log=$1 mode=${2:-}
  # A prefix made under another Wine setup (another version, or 32-bit Wine
  # installed since: every program then fails with "could not load
  # kernel32.dll") is made again.
  local setup
  setup=$(wine_setup)
  if [ -f "$WINEPREFIX/.booted" ] && [ "$(cat "$WINEPREFIX/.wine-setup" 2>/dev/null)" != "$setup" ]; then
    echo "the Wine prefix $WINEPREFIX was made under another Wine setup: making it again" >&2
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  fi
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/.booted" ]; then
    wineboot -i </dev/null >>"$log" 2>&1
    if [ "$mode" = unmanaged ]; then
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >>"$log" 2>&1
    fi
    wineserver -w
    printf '%s\n' "$setup" >"$WINEPREFIX/.wine-setup"
    touch "$WINEPREFIX/.booted"
  fi
  # A wineserver that already runs in this prefix (another run, or one that
  # was stopped half-way) makes this one fail: say so, since everything
  # else goes to the log, and leave that session to its owner.
  if ! wineserver -p </dev/null >>"$log" 2>&1; then
    PREFIX_TAKEN=1
    echo "a Wine session already runs in $WINEPREFIX (another run, or one left over);" \
      "end it with: WINEPREFIX=$WINEPREFIX wineserver -k" >&2
    return 1
  fi
  wineboot </dev/null >>"$log" 2>&1
  # A program that crashes ends at once instead of waiting in winedbg.
  if [ ! -f "$WINEPREFIX/.nodebugger" ]; then
    wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
      </dev/null >>"$log" 2>&1 || true
    touch "$WINEPREFIX/.nodebugger"
  fi
}

# Not where boot_prefix found the prefix taken by another session.
stop_wine() {
  [ -z "${PREFIX_TAKEN:-}" ] || return 0
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# Ends wineserver and the Xvfb that start_xvfb started, if any.
end_session() {
  stop_wine
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
  fi
}

# The build that runs here under Wine, of the word size chosen above: the
# tool, the tests and the test tools (the pdftk bridge among them).
BUILD_BIN=build/win${WINEARCH#win}/bin
if [ "$WINEARCH" = win32 ]; then
  BUILD_SAID="the 32-bit build that users get ($BUILD_BIN/quorvane.exe, i686) in a 32-bit Wine prefix"
else
  BUILD_SAID="the 64-bit build ($BUILD_BIN/quorvane.exe, x86_64) in a 64-bit Wine prefix"
fi

# Installs what is missing and builds that build; run from the top folder.
# The Chinese locale is for Wine only (it may not exist before the setup).
build_tool() (
  unset LC_ALL
  local preset=win${WINEARCH#win}
  scripts/setup.sh
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
)
