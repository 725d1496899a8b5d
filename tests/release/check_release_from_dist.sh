#!/usr/bin/env bash
# The source release, as a packager uses it: make dist's tarball unpacked into
# an empty folder, where
#   - make and make package build it (the time this takes is printed), and
#     the four packages are those of make package in the clone, byte for
#     byte (diffoscope shows where they differ, if they do);
#   - make package MAINTAINER with an apostrophe and a non-ASCII letter puts
#     that name into the packages;
#   - make install into the live system (a private PREFIX, no DESTDIR) makes
#     TXA and TXD files known by their MIME types, opening with identstrip;
#   - make uninstall after make clean takes all of it away again.
# Skipped (77) outside a git clone or with uncommitted changes, since the
# packages in dist/ are then not those of a commit.
#   check_release_from_dist.sh SOURCE_DIR DIST_DIR WORK_DIR
set -euo pipefail
source_dir=$1 dist=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "skipped: $source_dir is not a git clone"; exit 77; }
if [ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
  echo "skipped: uncommitted changes in $source_dir; the packages of dist/ are not those of a commit"
  exit 77
fi
packages=$(cd "$dist" 2>/dev/null && ls -- *.deb *.zip *-setup.exe SHA256SUMS 2>/dev/null) ||
  { echo "FAILED: no packages in $dist; make package writes them" >&2; exit 1; }
version=$("$source_dir/scripts/version.sh" "$source_dir")

rm -rf "$work"
mkdir -p "$work/empty"
# The clone's make, its settings and its time do not reach the packager's.
unset MAKEFLAGS MFLAGS MAKELEVEL SOURCE_DATE_EPOCH MAINTAINER SIGN_CERT SIGN_KEY
make -s -C "$source_dir" dist DIST="$work/source-release" >/dev/null
tar -xzf "$work/source-release/identstrip-$version.tar.gz" -C "$work/empty"
tree=$work/empty/identstrip-$version
check "the source release holds built files: $(cd "$tree" && ls -d build* dist 2>/dev/null)" \
  test -z "$(cd "$tree" && ls -d build* dist 2>/dev/null)"

# The packages name the maintainer of those in dist/.
maintainer=$(dpkg-deb -f "$(ls "$dist"/identstrip-cli_*.deb)" Maintainer)
started=$(date +%s)
(cd "$tree" && make >"$work/make.log" 2>&1 && make package MAINTAINER="$maintainer" >>"$work/make.log" 2>&1) ||
  { tail -40 "$work/make.log" >&2; fail "make or make package failed in the unpacked source release"; finish; }
echo "make and make package in the unpacked source release: $(($(date +%s) - started)) seconds"

for file in $packages; do
  if cmp -s "$dist/$file" "$tree/dist/$file"; then
    echo "same bytes: $file ($(stat -c %s "$dist/$file") bytes, $(sha256sum <"$dist/$file" | cut -c1-64))"
  else
    fail "$file differs between the clone's make package and the source release's"
    if command -v diffoscope >/dev/null; then
      diffoscope --text - --max-report-size 200000 "$dist/$file" "$tree/dist/$file" 2>&1 | head -150 >&2 || true
    fi
  fi
done

# Any characters in the maintainer's name.
odd="Seán O'Neil <sean@example.org>"
(cd "$tree" && make package MAINTAINER="$odd" >"$work/odd.log" 2>&1) ||
  { tail -20 "$work/odd.log" >&2; fail "make package with MAINTAINER=\"$odd\" failed"; }
for deb in "$tree"/dist/*.deb; do
  check "$(basename "$deb") names '$(dpkg-deb -f "$deb" Maintainer)', not $odd" \
    test "$(dpkg-deb -f "$deb" Maintainer)" = "$odd"
done
changelog=$(dpkg-deb --fsys-tarfile "$tree/dist/identstrip-cli_$version-1_$(dpkg --print-architecture).deb" |
  tar -xOf - ./usr/share/doc/identstrip-cli/changelog.Debian.gz | zcat)
check "the changelog's trailer does not name $odd" grep -qF -- " -- $odd  " <<<"$changelog"

# make install into the live system: the MIME database and the desktop
# entries' cache under the PREFIX are brought up to date.
live=$work/live
mkdir -p "$work/xdg-home" "$work/files"
printf '!!> IDENT(1),x\r\n' >"$work/files/Sales.TXA"
(cd "$tree" && make install PREFIX="$live" >"$work/install.log" 2>&1) ||
  { tail -20 "$work/install.log" >&2; fail "make install PREFIX=$live failed"; }
# GIO offers a desktop entry only when its program is on the PATH.
xdg() {
  PATH="$live/bin:$PATH" XDG_DATA_DIRS="$live/share:/usr/share" XDG_DATA_HOME=$work/xdg-home "$@" 2>/dev/null
}
type=$(xdg gio info -a standard::content-type "$work/files/Sales.TXA" | sed -n 's/^ *standard::content-type: //p')
check "after make install Sales.TXA is '$type', not text/x-clarion-txa" test "$type" = text/x-clarion-txa
check "after make install identstrip took over opening TXA files: $(xdg gio mime text/x-clarion-txa)" \
  not grep -q '^Default application.*identstrip.desktop' <(xdg gio mime text/x-clarion-txa)

# make clean keeps the record of the install; make uninstall after it
# leaves nothing of it.
(cd "$tree" && make clean >/dev/null && make uninstall PREFIX="$live" >"$work/uninstall.log" 2>&1) ||
  { cat "$work/uninstall.log" >&2; fail "make uninstall after make clean failed"; }
check "make uninstall after make clean left $(find "$live" 2>/dev/null | head -5)" test ! -e "$live"

finish
