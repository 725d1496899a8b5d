#!/usr/bin/env bash
# The Windows zip of make package: the two programs (their PE headers asking
# for ASLR and DEP), the guide for Windows users, the note on git and the
# licence, as text with Windows line ends, in one folder named after the zip.
#   check_zip.sh ZIP WORK_DIR
set -euo pipefail
zip=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

[ -f "$zip" ] || { echo "FAILED: no $zip; make package writes it" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
folder=$(basename "$zip" .zip)
printf "$folder/%s\n" identstrip.exe identstrip-cli.exe README.txt git-on-windows.txt LICENSE.txt \
  >"$work/expected"
unzip -Z1 "$zip" | grep -v '/$' >"$work/found"
same_lists "the zip's files" "$work/expected" "$work/found"

unzip -q "$zip" -d "$work"
for program in identstrip identstrip-cli; do
  check "$program.exe is not a 32-bit Windows program" \
    grep -q 'PE32 executable.*Intel 80386' <(file -b "$work/$folder/$program.exe")
done
# ASLR and DEP, and no link time.
check "the programs' PE headers" \
  python3 "$here/pe_headers.py" "$work/$folder/identstrip.exe" "$work/$folder/identstrip-cli.exe"
for text in README.txt git-on-windows.txt LICENSE.txt; do
  check "$text has lines not ended by CR LF" \
    test "$(grep -c $'\r$' "$work/$folder/$text")" = "$(wc -l <"$work/$folder/$text")"
  check "$text holds an unfilled @VARIABLE@" not grep -q '@[A-Z_]*@' "$work/$folder/$text"
done
check "LICENSE.txt is not the MIT licence" grep -q '^MIT License' "$work/$folder/LICENSE.txt"

# README.txt is the guide for Windows users, not the developers' README: no
# make targets, no Markdown pictures (none are in the zip), and it covers
# the window, the command line in cmd and PowerShell, git and uninstalling.
readme=$work/$folder/README.txt
check "README.txt speaks of make targets: $(grep -m1 -E '\bmake [a-z]' "$readme")" \
  not grep -qE '\bmake [a-z]' "$readme"
check "README.txt links to pictures: $(grep -m1 -E '!\[|\.png|\.svg' "$readme")" \
  not grep -qE '!\[|\.png|\.svg' "$readme"
for topic in "identstrip-cli" "PowerShell" "textconv" "Uninstall" "Convert File" "LICENSE.txt" \
  "Compare in your diff tool"; do
  check "README.txt says nothing of $topic" grep -q "$topic" "$readme"
done

finish
