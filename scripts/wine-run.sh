#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, in a Wine prefix of the
# build's own, so that tests never touch the user's ~/.wine.
#   wine-run.sh --prefix=DIR [--arch=win64] PROGRAM.exe [ARGS...]
# The prefix is made on first use, under a lock, since CTest starts several
# tests at once: a 32-bit Windows, or with --arch=win64 a 64-bit one (Wine's
# wine64), where 32-bit programs run as on 64-bit Windows (Program Files
# (x86), the registry's 32-bit view).
set -euo pipefail

prefix="" arch=win32
while :; do
  case "${1:-}" in
    --prefix=*) prefix=${1#--prefix=}; shift ;;
    --arch=win32 | --arch=win64) arch=${1#--arch=}; shift ;;
    *) break ;;
  esac
done
[ -n "$prefix" ] || prefix=${WINEPREFIX:-$(pwd)/wine-prefix}
[ $# -ge 1 ] || { echo "usage: wine-run.sh [--prefix=DIR] [--arch=win64] PROGRAM.exe [ARGS...]" >&2; exit 2; }

export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko downloads, and no dialogs asking for them. No menu
# builder either: it would copy every Start-menu entry and file type of the
# prefix into the user's own desktop menus (~/.local/share/applications/wine,
# ~/.config/menus).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
if [ "$arch" = win64 ]; then
  # Debian's wine command always starts the 32-bit loader when there is one.
  wine=/usr/lib/wine/wine64
  [ -x "$wine" ] || wine=$(command -v wine64) ||
    { echo "wine-run.sh: a 64-bit Windows needs Wine's wine64" >&2; exit 1; }
else
  wine=$(command -v wine || echo /usr/lib/wine/wine)
fi

mkdir -p "$(dirname "$prefix")"
{
  flock 9
  if [ ! -f "$prefix/.identstrip-ready" ]; then
    rm -rf "$prefix"
    # Wine's own background processes inherit the descriptors of whoever
    # starts them; keep them off the test's output, or CTest waits on them.
    "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&-
    # Debian's Wine finds its own fonts ("MS Sans Serif" of the program's
    # window, Marlett of the caption buttons) only in the prefix's Fonts folder.
    if [ -d /usr/share/wine/fonts ]; then
      cp -n /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
    fi
    # Windows are placed and sized by the program alone, as on Windows.
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&-
    wineserver -w
    touch "$prefix/.identstrip-ready"
  fi
  # One long-lived server for the whole test run instead of one per program.
  # When it is new, the first program would start the session's background
  # processes (services, explorer) with its own output, and whoever reads
  # that output (CTest listing the tests) would wait for them to end; start
  # them here instead, away from it.
  # Neither may keep the lock's descriptor, or the lock would last as long.
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
} 9>"$prefix.lock"

exec "$wine" "$@"
