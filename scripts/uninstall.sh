#!/usr/bin/env bash
# make uninstall: removes what install.sh recorded for DESTDIR (from the
# environment) and PREFIX: the files it wrote, then the folders it created,
# deepest first, where they are empty; then the record itself. Without DESTDIR,
# the desktop's caches under PREFIX are brought up to date first.
#   uninstall.sh RECORD_DIR PREFIX
set -euo pipefail
records=$1 prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
target=${DESTDIR:-}$prefix
record=$("$here/install-record.sh" "$records" "$target")
[ -f "$record" ] || { echo "uninstall: nothing was installed under $target with make install from this build" >&2; exit 1; }
grep -v '/$' "$record" | while IFS= read -r file; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
done
# The caches made from those files, on the live system, before their folders go.
[ -n "${DESTDIR:-}" ] || "$here/desktop-caches.sh" "$prefix/share"
grep '/$' "$record" | sort -r | while IFS= read -r folder; do
  [ ! -d "$folder" ] || rmdir --ignore-fail-on-non-empty -- "$folder"
done
rm -f -- "$record"
