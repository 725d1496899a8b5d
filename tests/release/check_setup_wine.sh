#!/usr/bin/env bash
# The Windows setup program of make package, run under Wine in a prefix of its
# own: a silent install into a chosen folder (with a blank in its name) puts
# both programs there, registers the uninstaller, adds a Start-menu entry and
# appends the programs' folder to the user's PATH, keeping what was there; a
# silent uninstall takes all of it away again. A PATH too long to be changed
# safely is left alone. The setup program's version
# block and icon are read from the file itself.
#   check_setup_wine.sh SETUP VERSION ICON WINE_RUN WORK_DIR DATA_DIR
set -euo pipefail
setup=$1 version=$2 icon=$3 wine_run=$4 work=$5 data=$6
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

[ -f "$setup" ] || { echo "FAILED: no $setup; make package writes it" >&2; exit 1; }
prefix=$work/wine-prefix
rm -rf "$work" "$prefix.lock"
mkdir -p "$work"
wine() { "$wine_run" --prefix="$prefix" "$@"; }
# reg_value KEY NAME: the value's data, or nothing when there is no such value.
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\identstrip'
folder='C:\Tools Folder\identstrip'
unix_folder=$prefix/drive_c/Tools\ Folder/identstrip
start_menu=$prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/identstrip

wine reg add 'HKCU\Environment' /v PATH /t REG_EXPAND_SZ /d 'C:\tools' /f >/dev/null
# The folder goes last and unquoted, blank and all, as NSIS wants it; Wine
# joins the words with blanks into the command line it passes on.
# shellcheck disable=SC2086
wine "$setup" /S /D=$folder || fail "the silent install failed"

for file in bin/identstrip.exe bin/identstrip-cli.exe README.txt git-on-windows.txt Uninstall.exe; do
  check "the install lacks $file" test -f "$unix_folder/$file"
done
check "no Start-menu entry for the window" test -f "$start_menu/identstrip.lnk"
check "the uninstaller is not registered" \
  test "$(reg_value "$uninstall_key" UninstallString)" = "\"$folder\\Uninstall.exe\""
check "the registered version is not $version" \
  test "$(reg_value "$uninstall_key" DisplayVersion)" = "$version"
path=$(reg_value 'HKCU\Environment' PATH)
check "the user's PATH is '$path', not the old one with bin appended" \
  test "$path" = "C:\\tools;$folder\\bin"

converted=$work/converted.txa
wine "$folder\\bin\\identstrip-cli.exe" --stdout "Z:$data/orders.txa" >"$converted" ||
  fail "the installed identstrip-cli.exe failed"
check "the installed identstrip-cli.exe converted wrongly" cmp -s "$converted" "$data/orders_expected.txa"

# The uninstaller copies itself away and runs from there, so it is waited for.
wine "$folder\\Uninstall.exe" /S || fail "the silent uninstall failed"
for _ in $(seq 60); do
  [ -e "$unix_folder" ] || break
  sleep 1
done
check "the uninstall left the folder" test ! -e "$unix_folder"
check "the uninstall left the Start-menu entries" test ! -e "$start_menu"
check "the uninstall left its registration" test -z "$(reg_value "$uninstall_key" UninstallString)"
path=$(reg_value 'HKCU\Environment' PATH)
check "the user's PATH is '$path' after the uninstall, not the old one" test "$path" = 'C:\tools'

# A PATH longer than the setup program's strings (1024 characters) is left as
# it was, by the install and the uninstall, and the install still completes.
long_path=$(printf 'C:\\tools\\folder%03d;' $(seq 80))'C:\last'
wine reg add 'HKCU\Environment' /v PATH /t REG_EXPAND_SZ /d "$long_path" /f >/dev/null
# shellcheck disable=SC2086
timeout 120 "$wine_run" --prefix="$prefix" "$setup" /S /D=$folder ||
  fail "the silent install with a long PATH failed or waited for an answer"
check "the install with a long PATH lacks identstrip-cli.exe" test -f "$unix_folder/bin/identstrip-cli.exe"
check "the install changed a PATH too long for it" \
  test "$(reg_value 'HKCU\Environment' PATH)" = "$long_path"
wine "$folder\\Uninstall.exe" /S || fail "the silent uninstall after a long PATH failed"
for _ in $(seq 60); do
  [ -e "$unix_folder" ] || break
  sleep 1
done
check "the uninstall changed a PATH too long for the install" \
  test "$(reg_value 'HKCU\Environment' PATH)" = "$long_path"

# The file itself: the version block's fixed part says the version, and every
# picture of the application icon is in the setup program.
python3 - "$setup" "$version" "$icon" <<'PYTHON' || fail "the setup program's version block or icon"
import struct, sys
setup = open(sys.argv[1], "rb").read()
parts = [int(part) for part in sys.argv[2].split(".")]
fixed = setup.find(struct.pack("<I", 0xFEEF04BD))
if fixed < 0:
    sys.exit("no version block")
ms, ls = struct.unpack_from("<II", setup, fixed + 8)
found = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
if found != parts:
    sys.exit(f"file version {found}, not {parts}")
icon = open(sys.argv[3], "rb").read()
count = struct.unpack_from("<H", icon, 4)[0]
for index in range(count):
    size, offset = struct.unpack_from("<II", icon, 6 + 16 * index + 8)
    if icon[offset:offset + size] not in setup:
        sys.exit(f"picture {index} of the icon is not in the setup program")
PYTHON

finish
