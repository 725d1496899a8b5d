#!/usr/bin/env bash
# make install: installs the build under DESTDIR (from the environment, often
# empty) and PREFIX, writing nothing into the build as root. The build's owner
# stages the files (cmake --install into BUILD_DIR/install-stage); they are
# copied from there, and each file written and each folder created is recorded
# for uninstall.sh in RECORD_DIR, one record per DESTDIR and PREFIX, owned by
# the build's owner. Without DESTDIR, the desktop's caches under PREFIX are
# brought up to date, as the packages' triggers do.
#   install.sh BUILD_DIR PREFIX RECORD_DIR
set -euo pipefail
build=$1 prefix=$2 records=$3
here=$(cd "$(dirname "$0")" && pwd)
target=${DESTDIR:-}$prefix
stage=$build/install-stage
record=$("$here/install-record.sh" "$records" "$target")

"$here/as-build-owner.sh" "$build" sh -c \
  'rm -rf "$1" && DESTDIR="$1" cmake --install "$2" --prefix "$3" >/dev/null' _ "$stage" "$build" "$prefix"
"$here/as-build-owner.sh" "$build" mkdir -p "$records"

written=$(mktemp)
trap 'rm -f "$written"' EXIT
# The folders that are not there yet, from DESTDIR and PREFIX down.
missing=$target
while [ ! -d "$missing" ]; do
  echo "$missing/" >>"$written"
  missing=$(dirname "$missing")
done
(cd "$stage$prefix" && find . -mindepth 1 -type d) | while IFS= read -r folder; do
  [ -d "$target/${folder#./}" ] || echo "$target/${folder#./}/" >>"$written"
done
mkdir -p -m 755 "$target"
(cd "$stage$prefix" && find . -mindepth 1 -type d | sort) | while IFS= read -r folder; do
  mkdir -p -m 755 "$target/${folder#./}"
done
(cd "$stage$prefix" && find . ! -type d | sort) | while IFS= read -r file; do
  file=${file#./}
  cp -P --preserve=mode,timestamps --remove-destination -- "$stage$prefix/$file" "$target/$file"
  echo "$target/$file" >>"$written"
  echo "installed $target/$file"
done
rm -rf "$stage"

# A record that is still there from an earlier install keeps the folders that
# install created, which this one found already there.
[ ! -f "$record" ] || grep '/$' "$record" >>"$written" || true
sort -u "$written" -o "$written"
cat "$written" >"$record"
chown --reference="$build" "$records" "$record"

# Into the live system: the desktop's caches learn of the new files.
[ -n "${DESTDIR:-}" ] || "$here/desktop-caches.sh" "$prefix/share"
