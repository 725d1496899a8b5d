#!/usr/bin/env bash
# make install's tree, staged under a DESTDIR: every file there and nothing
# else, the installed identstrip-cli converting a file, the man pages rendering
# without warnings, the desktop entry valid; then make uninstall's script
# removing it all. Both run as make install and make uninstall run them.
#   check_install_tree.sh SOURCE_DIR BUILD_DIR WORK_DIR DATA_DIR
set -euo pipefail
source_dir=$1 build=$2 work=$3 data=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

root=$work/root prefix=/usr/local installed=$work/installed-files.txt
rm -rf "$work"
mkdir -p "$work"
DESTDIR=$root "$source_dir/scripts/install.sh" "$build" "$prefix" "$installed" >/dev/null

(cd "$root$prefix" && find . ! -type d | sed 's|^\./||') >"$work/found"
same_lists "the installed files" "$here/installed_files.txt" "$work/found"
check "bin/identstrip is not executable" test -x "$root$prefix/bin/identstrip"

converts_like "$root$prefix/bin/identstrip-cli" "$data/orders.txa" "$data/orders_expected.txa"
for page in identstrip identstrip-cli; do
  renders_cleanly "$root$prefix/share/man/man1/$page.1"
done
check "identstrip-cli.1 does not show the git recipe" \
  grep -q 'diff.clarion.textconv' "$root$prefix/share/man/man1/identstrip-cli.1"
check "the desktop entry is not valid" \
  desktop-file-validate "$root$prefix/share/applications/identstrip.desktop"

# make uninstall removes what make install wrote: everything above.
"$source_dir/scripts/uninstall.sh" "$installed" >/dev/null
left=$(find "$root" ! -type d)
[ -z "$left" ] || fail "make uninstall left: $left"
check "make uninstall left share/doc/identstrip" test ! -e "$root$prefix/share/doc/identstrip"
check "make uninstall left its list" test ! -e "$installed"

finish
