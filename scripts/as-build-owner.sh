#!/usr/bin/env bash
# Runs COMMAND as the owner of BUILD_DIR when root runs it on somebody else's
# build (sudo make install after the user's own make), so that every file the
# command writes into the build stays the user's; otherwise runs it as it is.
#   as-build-owner.sh BUILD_DIR COMMAND...
set -euo pipefail
build=$1
shift
if [ "$(id -u)" -ne 0 ] || [ ! -d "$build" ] || [ "$(stat -c %u "$build")" -eq 0 ]; then
  exec "$@"
fi
uid=$(stat -c %u "$build") gid=$(stat -c %g "$build")
home=$(getent passwd "$uid" | cut -d: -f6) || home=/nonexistent
HOME=$home exec setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"
