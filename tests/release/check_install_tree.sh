#!/usr/bin/env bash
# make install's tree, staged under a DESTDIR: every file there and nothing
# else, the installed identstrip-cli converting a file, the man pages rendering
# without warnings, the desktop entry valid; then make uninstall's script
# removing exactly that: the files, and the folders the install created,
# while folders that were there before stay, and so does what another PREFIX
# holds. Both run as make install and make uninstall run them.
#   check_install_tree.sh SOURCE_DIR BUILD_DIR WORK_DIR DATA_DIR
set -euo pipefail
source_dir=$1 build=$2 work=$3 data=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

root=$work/root prefix=/usr/local records=$work/records
rm -rf "$work"
# What was there before: a man folder with a page of another program.
mkdir -p "$root$prefix/share/man/man1" "$root/opt"
touch "$root$prefix/share/man/man1/other.1"
(cd "$root" && find . -type d | sort) >"$work/folders-before"

install() { DESTDIR=$root "$source_dir/scripts/install.sh" "$build" "$1" "$records" >/dev/null; }
uninstall() { DESTDIR=$root "$source_dir/scripts/uninstall.sh" "$records" "$1" >/dev/null; }

install "$prefix"
(cd "$root$prefix" && find . ! -type d ! -name other.1 | sed 's|^\./||') >"$work/found"
same_lists "the installed files" "$here/installed_files.txt" "$work/found"
check "bin/identstrip is not executable" test -x "$root$prefix/bin/identstrip"

converts_like "$root$prefix/bin/identstrip-cli" "$data/orders.txa" "$data/orders_expected.txa"
for page in identstrip identstrip-cli; do
  renders_cleanly "$root$prefix/share/man/man1/$page.1.gz"
done
check "identstrip-cli.1 does not show the git recipe" \
  grep -q 'diff.clarion.textconv' <(zcat "$root$prefix/share/man/man1/identstrip-cli.1.gz")
check "the desktop entry is not valid" \
  desktop-file-validate "$root$prefix/share/applications/identstrip.desktop"
check "make install left its staging folder in the build" test ! -e "$build/install-stage"

# Installed again (the folders now exist), and under a second PREFIX: make
# uninstall for the first removes everything the first install created.
install "$prefix"
install /opt/identstrip
uninstall "$prefix"
left=$(find "$root" ! -type d ! -name other.1 ! -path "$root/opt/identstrip/*")
[ -z "$left" ] || fail "make uninstall left: $left"
(cd "$root" && find . -type d ! -path './opt/identstrip*' | sort) >"$work/folders-after"
same_lists "the folders after make uninstall" "$work/folders-before" "$work/folders-after"
check "make uninstall took what the other PREFIX holds" test -x "$root/opt/identstrip/bin/identstrip-cli"

uninstall /opt/identstrip
check "make uninstall of the second PREFIX left /opt/identstrip" test ! -e "$root/opt/identstrip"
check "make uninstall left its records" test -z "$(ls -A "$records")"
if uninstall "$prefix" 2>/dev/null; then fail "make uninstall of what is not installed succeeded"; fi

finish
