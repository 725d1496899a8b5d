#!/usr/bin/env bash
# sudo make install after a user's own build: run as root on a build that
# belongs to another user (nobody), install.sh installs from it without
# writing anything into it as root, leaves its record to that user, and the
# user can go on building and installing; on a fresh clone of the user's the
# build is made as the user. A small CMake project of its own
# stands in for the build. Needs root and a user to switch to; skipped (77)
# with the reason otherwise.
#   check_install_as_root.sh SCRIPTS_DIR
set -euo pipefail
scripts=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit 77; }

user=nobody
group=$(id -g "$user" 2>/dev/null) ||
  { echo "skipped: no user $user to stand in for the build's owner"; exit 77; }
as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups -- "$@"; }
as_user true 2>/dev/null || { echo "skipped: cannot switch to user $user here"; exit 77; }

# The user must reach the stand-in build, which the build folder need not let
# it (a clone under /root or in a private home): a folder of its own, below
# the temporary folder or /tmp, whichever the user can enter.
work=
for parent in "${TMPDIR:-/tmp}" /tmp; do
  work=$(mktemp -d -p "$parent" identstrip-install-XXXXXX) || continue
  chmod 755 "$work"
  as_user test -x "$work" && break
  rm -rf "$work"
  work=
done
[ -n "$work" ] || { echo "skipped: no temporary folder that $user can enter"; exit 77; }
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/source" "$work/build"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(tiny NONE)\n%s\n' \
  'install(FILES page.txt DESTINATION share/tiny/deep)' >"$work/source/CMakeLists.txt"
echo page >"$work/source/page.txt"
chown "$user:" "$work/build"
as_user cmake -S "$work/source" -B "$work/build" >/dev/null

DESTDIR=$work/root "$scripts/install.sh" "$work/build" /usr/local "$work/build/installed" >/dev/null
check "the file was not installed" test -f "$work/root/usr/local/share/tiny/deep/page.txt"
check "the installed file is not root's" test "$(stat -c %U "$work/root/usr/local/share/tiny/deep/page.txt")" = root
written_as_root=$(find "$work/build" ! -user "$user")
[ -z "$written_as_root" ] || fail "root wrote into the user's build: $written_as_root"

# The user's build goes on working: building and installing elsewhere.
check "the user cannot build after make install" as_user cmake --build "$work/build"
check "the user cannot install after make install" \
  as_user cmake --install "$work/build" --prefix "$work/build/mine" >/dev/null

DESTDIR=$work/root "$scripts/uninstall.sh" "$work/build/installed" /usr/local >/dev/null
check "make uninstall left folders it created" test ! -e "$work/root/usr"

# sudo make install on the user's fresh clone: the build is made as the user.
mkdir "$work/clone"
chown "$user:" "$work/clone"
"$scripts/as-build-owner.sh" "$work/clone/build" mkdir "$work/clone/build"
check "a build made by sudo make install is not the user's" \
  test "$(stat -c %U "$work/clone/build")" = "$user"

finish
