#!/usr/bin/env bash
# The Windows zip of make package: the two programs, the README as text with
# Windows line ends, and the note on git, in one folder named after the zip.
#   check_zip.sh ZIP WORK_DIR
set -euo pipefail
zip=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

[ -f "$zip" ] || { echo "FAILED: no $zip; make package writes it" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
folder=$(basename "$zip" .zip)
printf "$folder/%s\n" identstrip.exe identstrip-cli.exe README.txt git-on-windows.txt >"$work/expected"
unzip -Z1 "$zip" | grep -v '/$' >"$work/found"
same_lists "the zip's files" "$work/expected" "$work/found"

unzip -q "$zip" -d "$work"
for program in identstrip identstrip-cli; do
  check "$program.exe is not a 32-bit Windows program" \
    grep -q 'PE32 executable.*Intel 80386' <(file -b "$work/$folder/$program.exe")
done
for text in README.txt git-on-windows.txt; do
  check "$text has lines not ended by CR LF" \
    test "$(grep -c $'\r$' "$work/$folder/$text")" = "$(wc -l <"$work/$folder/$text")"
done
check "README.txt is not the README" grep -q '^# identstrip' "$work/$folder/README.txt"

finish
