#!/usr/bin/env bash
# Runs COMMAND as the owner of BUILD_DIR (of the folder it is to be made in,
# while there is none) when root runs it on somebody else's build: sudo make
# install after the user's own make, or on the user's fresh clone. Every file
# the command writes into the build stays the user's. Otherwise runs COMMAND
# as it is.
#   as-build-owner.sh BUILD_DIR COMMAND...
set -euo pipefail
owned=$1
shift
[ -d "$owned" ] || owned=$(dirname "$owned")
if [ "$(id -u)" -ne 0 ] || [ "$(stat -c %u "$owned")" -eq 0 ]; then
  exec "$@"
fi
uid=$(stat -c %u "$owned") gid=$(stat -c %g "$owned") home=/nonexistent
# The user's own group and home, where the system knows the user.
if account=$(getent passwd "$uid"); then
  gid=$(echo "$account" | cut -d: -f4) home=$(echo "$account" | cut -d: -f6)
fi
HOME=$home exec setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"
