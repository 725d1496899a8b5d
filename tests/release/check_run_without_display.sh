#!/usr/bin/env bash
# make run without a display: one line that says so, and a failed make,
# before anything is installed or built.
#   check_run_without_display.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  make -s --no-print-directory -C "$source_dir" run BUILD="$build" >/dev/null 2>"$errors"; then
  fail "make run without a display succeeded"
fi
check "make run does not say that there is no display" \
  grep -q '^identstrip: no display to open the window on' "$errors"
check "make run says more than its line and make's verdict: $(cat "$errors")" \
  test "$(grep -Evc '^make(\[[0-9]+\])?: \*\*\*' "$errors")" = 1

finish
