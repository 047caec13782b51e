#!/usr/bin/env bash
# Starts and ends the Wine session that the tests run in.
#   wine-session.sh start PREFIX   boot PREFIX, start Xvfb where there is no display,
#                                  map Q: (a folder of the tests) and S: (a small volume)
#   wine-session.sh stop PREFIX    end wineserver and the Xvfb started here
# The session's display is kept in PREFIX.session for scripts/wine-run.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

cmd=${1:?start or stop}
export WINEPREFIX=${2:?prefix folder}
session="$WINEPREFIX.session"
log="$WINEPREFIX.log"

case "$cmd" in
start)
  [ -f "$session" ] && "$0" stop "$WINEPREFIX"
  : >"$log"
  XVFB_PID=
  [ -n "${DISPLAY:-}" ] || start_xvfb "$log"
  printf 'DISPLAY=%q\nXVFB_PID=%q\n' "$DISPLAY" "$XVFB_PID" >"$session"
  boot_prefix "$log" unmanaged
  # Drive Q: is a folder of the tests' own, empty at the start of a session:
  # the tests choose a drive's root folder there. The shell learns the
  # drives when Wine starts, so a new mapping needs one restart.
  drive="$WINEPREFIX-drive-q"
  rm -rf "$drive"
  mkdir -p "$drive"
  # Drive S: is a small volume that fills up, as a USB stick or a NAS
  # share does: a tmpfs of 400 KB (mounting it needs root).
  small="$WINEPREFIX-drive-s"
  mountpoint -q "$small" 2>/dev/null && umount "$small"
  mkdir -p "$small"
  mount -t tmpfs -o size=400k quorvane-small "$small" 2>>"$log" ||
    echo "wine session: no small volume for drive S: (mounting a tmpfs needs root; see $log)" >&2
  relinked=
  for link in "q:=$drive" "s:=$small"; do
    if [ "$(readlink "$WINEPREFIX/dosdevices/${link%%=*}" || true)" != "${link#*=}" ]; then
      ln -sfn "${link#*=}" "$WINEPREFIX/dosdevices/${link%%=*}"
      relinked=1
    fi
  done
  if [ -n "$relinked" ]; then
    stop_wine
    boot_prefix "$log" unmanaged
  fi
  echo "wine session up: $WINEARCH prefix $WINEPREFIX, display $DISPLAY"
  ;;
stop)
  XVFB_PID=
  [ -f "$session" ] && . "$session"
  [ -n "${DISPLAY:-}" ] && export DISPLAY
  end_session
  small="$WINEPREFIX-drive-s"
  mountpoint -q "$small" 2>/dev/null && umount "$small"
  rm -f "$session"
  echo "wine session down"
  ;;
*)
  echo "usage: $0 start|stop PREFIX" >&2
  exit 2
  ;;
esac
