#!/usr/bin/env bash
# Says in one line, before anything is installed or built, when there is no
# display for `make run` to open the window on, and where identstrip-cli is
# instead; exits 1 then. The window program asks the same question itself.
#   check-display.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exit 0
fi
if cli=$(command -v identstrip-cli); then
  where=$cli
elif [ -x "$build/cli/identstrip-cli" ]; then
  where=$build/cli/identstrip-cli
else
  where="$build/cli/identstrip-cli (make cli builds it)"
fi
echo "identstrip: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); convert files with $where, or see the window with make screenshot" >&2
exit 1
