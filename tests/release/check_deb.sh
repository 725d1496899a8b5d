#!/usr/bin/env bash
# The .deb of make package, looked at without installing it: its files (those
# of make install, under /usr), its control fields, and the identstrip-cli
# unpacked from it converting a file.
#   check_deb.sh DEB VERSION WORK_DIR DATA_DIR
set -euo pipefail
deb=$1 version=$2 work=$3 data=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

[ -f "$deb" ] || { echo "FAILED: no $deb; make package writes it" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./usr/||' >"$work/found"
same_lists "the package's files" "$here/installed_files.txt" "$work/found"

field() { dpkg-deb -f "$deb" "$1"; }
check "Package is not identstrip" test "$(field Package)" = identstrip
check "Version is not $version" test "$(field Version)" = "$version"
check "Architecture is not the machine's" test "$(field Architecture)" = "$(dpkg --print-architecture)"
check "no Maintainer" test -n "$(field Maintainer)"
check "no Description" test -n "$(field Description)"
# Depends comes from the programs' libraries, plus the Qt platform plugins
# that no library names but the window cannot open without.
depends=$(field Depends)
for package in libc6 libstdc++6 libqt6widgets6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$work/root"
cli=$work/root/usr/bin/identstrip-cli
converts_like "$cli" "$data/orders.txa" "$data/orders_expected.txa"
check "identstrip-cli --version does not say $version" grep -qF "$version" <("$cli" --version)
check "the programs are not stripped" \
  test "$(file -b "$cli" "$work/root/usr/bin/identstrip" | grep -c ', stripped')" = 2

finish
