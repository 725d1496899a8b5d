#!/usr/bin/env bash
# sudo make install after a user's own build: run as root on a build that
# belongs to another user (nobody), install.sh installs from it without
# writing anything into it as root, leaves its record to that user, and the
# user can go on building and installing; on a fresh clone of the user's the
# build is made as the user. A small CMake project of its own
# stands in for the build. Needs root; skipped (77) otherwise.
#   check_install_as_root.sh SCRIPTS_DIR WORK_DIR
set -euo pipefail
scripts=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit 77; }

user=nobody
rm -rf "$work"
mkdir -p "$work/source" "$work/build"
chmod 755 "$work"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(tiny NONE)\n%s\n' \
  'install(FILES page.txt DESTINATION share/tiny/deep)' >"$work/source/CMakeLists.txt"
echo page >"$work/source/page.txt"
chown "$user:" "$work/build"
as_user() { setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups -- "$@"; }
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
