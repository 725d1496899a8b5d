#!/usr/bin/env bash
# The two .deb files of make package, looked at without installing them: each
# one's files (those of make install, under /usr, split between them), its
# control fields, its changelog, lintian's verdict, and the identstrip-cli
# unpacked from it converting a file.
#   check_deb.sh DIST_DIR VERSION WORK_DIR DATA_DIR
# VERSION is the packages' full version, Debian revision included.
set -euo pipefail
dist=$1 version=$2 work=$3 data=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

arch=$(dpkg --print-architecture)
cli_deb=$dist/identstrip-cli_${version}_$arch.deb
window_deb=$dist/identstrip_${version}_$arch.deb
for deb in "$cli_deb" "$window_deb"; do
  [ -f "$deb" ] || { echo "FAILED: no $deb; make package writes it" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

# depends_on DEB PACKAGE: PACKAGE is in DEB's Depends, with any version.
depends_on() {
  local depends
  depends=", $(dpkg-deb -f "$1" Depends),"
  [[ $depends == *", $2 "* || $depends == *", $2,"* ]]
}

for deb in "$cli_deb" "$window_deb"; do
  package=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./usr/||' >"$work/$package-files"
  same_lists "$package's files" "$here/deb_${package}_files.txt" "$work/$package-files"
  check "$package's Version is not $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
  check "$package's Architecture is not $arch" test "$(dpkg-deb -f "$deb" Architecture)" = "$arch"
  check "$package has no Description" test -n "$(dpkg-deb -f "$deb" Description)"
  # identstrip-cli carries the C++ runtime it uses, for a cheap start.
  libraries="libc6 libstdc++6"
  [[ $package != identstrip-cli ]] || libraries="libc6 libacl1"
  for library in $libraries; do
    check "$package's Depends lacks $library" depends_on "$deb" "$library"
  done

  dpkg-deb -x "$deb" "$work/root"
  zcat "$work/root/usr/share/doc/$package/changelog.Debian.gz" >"$work/$package-changelog"
  check "$package's changelog is not for $version" \
    test "$(dpkg-parsechangelog -l "$work/$package-changelog" -S Version)" = "$version"
done
check "the first .deb is not identstrip-cli" test "$(dpkg-deb -f "$cli_deb" Package)" = identstrip-cli
check "the second .deb is not identstrip" test "$(dpkg-deb -f "$window_deb" Package)" = identstrip

# The command-line package works without a desktop: nothing of Qt.
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
[[ $cli_depends != *qt* ]] || fail "identstrip-cli depends on Qt: $cli_depends"
[[ $cli_depends != *libstdc++* ]] || fail "identstrip-cli loads the C++ runtime: $cli_depends"
# The window needs its own identstrip-cli, Qt, and the Qt platform plugins
# that no library names but the window cannot open without.
check "identstrip does not depend on identstrip-cli (= $version)" \
  grep -qF "identstrip-cli (= $version)" <(dpkg-deb -f "$window_deb" Depends)
for package in libqt6widgets6 qt6-qpa-plugins; do
  check "identstrip's Depends lacks $package" depends_on "$window_deb" "$package"
done

# lintian finds no error and no warning, apart from the placeholder
# maintainer address while none is configured (make package
# MAINTAINER="Name <address>"); its informational tags are shown.
tolerated='^$'
if [[ $(dpkg-deb -f "$cli_deb" Maintainer) == *@invalid\> ]]; then
  tolerated='^[EW]: [a-z-]*: bogus-mail-host'
fi
if ! lintian --no-cfg --display-level '>=info' "$cli_deb" "$window_deb" >"$work/lintian" 2>"$work/lintian-errors"; then
  grep -q '^[EW]:' "$work/lintian" || { fail "lintian failed:"; cat "$work/lintian-errors" >&2; }
fi
cat "$work/lintian"
if grep '^[EW]:' "$work/lintian" | grep -v -e "$tolerated" >"$work/lintian-findings"; then
  fail "lintian:"
  cat "$work/lintian-findings" >&2
fi

check "lintian shows hardening tags: $(grep hardening "$work/lintian")" \
  not grep -q hardening "$work/lintian"
# Debian's hardening, read from the programs: position independent, RELRO
# with BIND_NOW, the stack protector and fortified calls.
for program in identstrip-cli identstrip; do
  binary=$work/root/usr/bin/$program
  dynamic=$(readelf -d "$binary") symbols=$(readelf --dyn-syms -W "$binary")
  check "$program is not position independent" grep -q 'Flags:.*PIE' <<<"$dynamic"
  check "$program is not linked with BIND_NOW" grep -qE 'BIND_NOW|Flags:.* NOW' <<<"$dynamic"
  check "$program has no RELRO segment" grep -q GNU_RELRO <(readelf -l -W "$binary")
  check "$program is built without the stack protector" grep -q __stack_chk_fail <<<"$symbols"
  check "$program calls no fortified function" grep -qE ' __[a-z0-9_]+_chk(@|$)' <<<"$symbols"
done

cli=$work/root/usr/bin/identstrip-cli
converts_like "$cli" "$data/orders.txa" "$data/orders_expected.txa"
check "identstrip-cli --version does not say ${version%-*}" grep -qF "${version%-*}" <("$cli" --version)
check "the programs are not stripped" \
  test "$(file -b "$cli" "$work/root/usr/bin/identstrip" | grep -c ', stripped')" = 2

finish
