#!/usr/bin/env bash
# Opens identstrip.exe under Wine on a private Xvfb and writes a picture of
# its window, with the title bar, frame and caption buttons that Wine draws
# itself (the prefix lets no window manager place or frame the windows).
# With a DPI, the screen has that DPI while the program runs (96 is 100 %,
# 144 is 150 %).
# usage: scripts/screenshot-windows.sh IDENTSTRIP.exe WINDOW_PROBE.exe WINE_PREFIX OUTPUT.png [DPI]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
probe=$(realpath "$2")
prefix=$(realpath -m "$3")
output=$(realpath -m "$4")
dpi=${5:-}
caption="Strip IDENTs from TXD/TXA"

. "$here/private-display.sh"

run() { "$here/wine-run.sh" --prefix="$prefix" "$@" </dev/null; }
# Wine reads the screen's DPI as a program starts.
dpi_key='HKCU\Control Panel\Desktop'
if [ -n "$dpi" ]; then
  run reg add "$dpi_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
fi
(cd "$work" && run "$program" >"$work/program.log" 2>&1) &
# The window is ready once its input entry has the focus.
for _ in $(seq 600); do
  run "$probe" show "$caption" 2>/dev/null | grep -qP '^control\t102\t.*\t1\t1\t1\t' && break
  sleep 0.1
done
sleep 0.5
mkdir -p "$(dirname "$output")"
run "$probe" picture "$caption" "Z:${output//\//\\}"
if [ -n "$dpi" ]; then
  run reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1 || true
fi
echo "wrote $output"
