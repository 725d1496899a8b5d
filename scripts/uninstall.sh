#!/usr/bin/env bash
# make uninstall: removes the files that install.sh recorded in LIST, and the
# documentation folder they leave empty, then LIST itself.
#   uninstall.sh LIST
set -euo pipefail
list=$1
[ -f "$list" ] || { echo "$list: nothing was installed with make install from this build" >&2; exit 1; }
while IFS= read -r file || [ -n "$file" ]; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
done <"$list"
sed -n 's|/README.md$||p' "$list" | while IFS= read -r folder; do
  [ ! -d "$folder" ] || rmdir --ignore-fail-on-non-empty -- "$folder"
done
rm -f -- "$list"
