#!/usr/bin/env bash
# Installs what the builds and the tests need on Debian 12: the MinGW-w64
# cross compilers (i686 for the exe that users get, x86_64 for the 64-bit
# build), Wine, Xvfb, a font with Chinese glyphs, and Debian's pdftk and
# poppler for real merging under Wine, and Python 3 for the checks of the
# sources and the documents. Where the host runs 32-bit code, also
# 32-bit Wine (wine32 of the i386 architecture), which runs the 32-bit build.
# Idempotent: returns at once when everything is already there.
set -euo pipefail
. "$(dirname "$0")/word-size.sh"
choose_word_size

packages=(
  cmake ninja-build
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine64
  xvfb xauth x11-apps netpbm
  fonts-wqy-microhei fonts-wine
  doctest-dev
  pdftk poppler-utils qpdf
  locales
  python3
)
if [ "$QUORVANE_BITS" = 32 ]; then
  packages+=(wine32:i386)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Without the glibc zh_CN.UTF-8 locale Wine still reports code page 936, but
# every non-ASCII file name fails.
have_locale() { locale -a 2>/dev/null | grep -qiE '^zh_CN\.utf-?8$'; }

if [ ${#missing[@]} -eq 0 ] && have_locale; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing ${missing[*]:-the zh_CN.UTF-8 locale}; run this script as root to install" >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [[ " ${missing[*]} " == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! have_locale; then
  echo "setup: generating the zh_CN.UTF-8 locale"
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
