#!/usr/bin/env bash
# The Windows setup program of make package, run silently under Wine in a
# prefix of its own, the way users install, reinstall, upgrade and uninstall:
#   - a first install is for the current user, without elevation: the user's
#     local programs folder, the uninstall entry in HKCU with every field, the
#     bin folder appended to the user's PATH, identstrip under "Open with" for
#     .txa and .txd, a Start-menu entry;
#   - a reinstall, an upgrade from an older version and install, uninstall,
#     install each leave the bin folder on the PATH exactly once, judged by the
#     registry value;
#   - /AllUsers installs into Program Files with HKLM and the system PATH;
#   - uninstalling takes all of it away and leaves no empty PATH value, no
#     empty key, and other programs' "Open with" entries as they were;
#   - a PATH too long to be changed safely is left alone, an empty one is not;
#   - nothing is written into the user's desktop menus (Wine's menu builder).
# The setup program's version block and icon are read from the file itself.
#   check_setup_wine.sh SETUP VERSION ICON WINE_RUN WORK_DIR DATA_DIR WINDOWS_CPACK_CONFIG
set -euo pipefail
setup=$1 version=$2 icon=$3 wine_run=$4 work=$5 data=$6 cpack_config=$7
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

[ -f "$setup" ] || { echo "FAILED: no $setup; make package writes it" >&2; exit 1; }
[ -f "$cpack_config" ] || { echo "FAILED: no $cpack_config; make package writes it" >&2; exit 1; }
prefix=$work/wine-prefix
rm -rf "$work" "$prefix.lock"
mkdir -p "$work/home"
# Whatever Wine would put into a desktop's menus lands in this home.
export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME
wine() { "$wine_run" --prefix="$prefix" "$@" </dev/null; }

# reg_value KEY NAME: the value's data, or nothing when there is no such value.
reg_value() {
  { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# reg_default KEY: the data of the key's default value, or nothing.
reg_default() {
  { wine reg query "$1" /ve 2>/dev/null || true; } | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_[A-Z_]* *//p' | grep -vx '(value not set)' || true
}
reg_has_value() { wine reg query "$1" /v "$2" >/dev/null 2>&1; }
reg_has_key() { wine reg query "$1" >/dev/null 2>&1; }
unix_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }

uninstall_entry='Software\Microsoft\Windows\CurrentVersion\Uninstall\identstrip'
user_env='HKCU\Environment'
system_env='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
application='Software\Classes\Applications\identstrip.exe'
progid=identstrip.ClarionExport

user_folder="$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')\\Programs\\identstrip"
machine_folder='C:\Program Files\identstrip'
user_menu="$(unix_path "$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')")/Microsoft/Windows/Start Menu/Programs/identstrip"
machine_menu=$prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/identstrip
system_path=$(reg_value "$system_env" PATH)

# install SETUP [OPTIONS...]: a silent install; /D= must come last.
install() {
  # The folder of /D= goes unquoted, blanks and all, as NSIS wants it; Wine
  # joins the words with blanks into the command line it passes on.
  timeout 180 "$wine_run" --prefix="$prefix" "$@" /S </dev/null ||
    fail "the silent install $* failed or waited for an answer"
}
# install_to SETUP FOLDER: a silent install into FOLDER.
install_to() {
  # shellcheck disable=SC2086
  timeout 180 "$wine_run" --prefix="$prefix" "$1" /S /D=$2 </dev/null ||
    fail "the silent install into $2 failed or waited for an answer"
}

# uninstall ROOT: runs the QuietUninstallString of ROOT's uninstall entry, as
# a package manager would, and waits for the folder to go: the uninstaller
# copies itself away, runs from there and removes the folder last.
uninstall() {
  local command folder
  command=$(reg_value "$1\\$uninstall_entry" QuietUninstallString)
  folder=$(unix_path "$(reg_value "$1\\$uninstall_entry" InstallLocation)")
  [ -n "$command" ] || { fail "no QuietUninstallString in $1"; return; }
  # "C:\...\Uninstall.exe" /CurrentUser /S
  local program=${command#\"}
  program=${program%%\"*}
  # shellcheck disable=SC2086
  wine "$program" ${command##*\"} || fail "the silent uninstall of $1 failed"
  for _ in $(seq 120); do
    [ -e "$folder" ] || return 0
    sleep 1
  done
  fail "the uninstall left $folder"
}

# installed ROOT FOLDER MENU: what an install for ROOT into FOLDER leaves.
installed() {
  local root=$1 folder=$2 menu=$3 unix_folder mode=/CurrentUser
  [ "$root" = HKLM ] && mode=/AllUsers
  unix_folder=$(unix_path "$folder")
  for file in bin/identstrip.exe bin/identstrip-cli.exe README.txt git-on-windows.txt LICENSE.txt \
    Uninstall.exe; do
    check "the install in $folder lacks $file" test -f "$unix_folder/$file"
  done
  check "no Start-menu entry for the window in $menu" test -f "$menu/identstrip.lnk"
  local key="$root\\$uninstall_entry" name expected
  while IFS='|' read -r name expected; do
    check "the uninstall entry's $name is '$(reg_value "$key" "$name")', not '$expected'" \
      test "$(reg_value "$key" "$name")" = "$expected"
  done <<EOF
DisplayName|identstrip
DisplayVersion|$version
Publisher|the identstrip developers
DisplayIcon|$folder\\bin\\identstrip.exe
InstallLocation|$folder
UninstallString|"$folder\\Uninstall.exe" $mode
QuietUninstallString|"$folder\\Uninstall.exe" $mode /S
EOF
  check "the uninstall entry has no EstimatedSize in KB" \
    grep -qE '^0x[0-9a-f]*[1-9a-f][0-9a-f]*$' <<<"$(reg_value "$key" EstimatedSize)"
  # Open with: offered for both extensions, the default left alone.
  for extension in .txa .txd; do
    check "$extension does not offer $progid under Open with" \
      reg_has_value "$root\\Software\\Classes\\$extension\\OpenWithProgids" $progid
    check "$extension's default program was set" \
      test -z "$(reg_default "$root\\Software\\Classes\\$extension")"
    check "identstrip.exe does not list $extension among its types" \
      reg_has_value "$root\\$application\\SupportedTypes" $extension
  done
  check "identstrip.exe's Open with command is '$(reg_default "$root\\$application\\shell\\open\\command")'" \
    test "$(reg_default "$root\\$application\\shell\\open\\command")" = "\"$folder\\bin\\identstrip.exe\" \"%1\""
  check "$progid opens with '$(reg_default "$root\\Software\\Classes\\$progid\\shell\\open\\command")'" \
    test "$(reg_default "$root\\Software\\Classes\\$progid\\shell\\open\\command")" = "\"$folder\\bin\\identstrip.exe\" \"%1\""
}

# removed ROOT FOLDER MENU: nothing of an install is left.
removed() {
  local root=$1 folder=$2 menu=$3
  check "the uninstall left $folder" test ! -e "$(unix_path "$folder")"
  check "the uninstall left the Start-menu entries in $menu" test ! -e "$menu"
  check "the uninstall left its entry in $root" test -z "$(reg_value "$root\\$uninstall_entry" DisplayName)"
  check "the uninstall left $root\\Software\\identstrip" not reg_has_key "$root\\Software\\identstrip"
  check "the uninstall left $progid" not reg_has_key "$root\\Software\\Classes\\$progid"
  check "the uninstall left $application" not reg_has_key "$root\\$application"
  for extension in .txa .txd; do
    check "the uninstall left $progid under $extension's Open with" \
      not reg_has_value "$root\\Software\\Classes\\$extension\\OpenWithProgids" $progid
  done
}

# converts_like_installed FOLDER: the installed identstrip-cli.exe works.
converts_like_installed() {
  local converted=$work/converted.txa
  wine "$1\\bin\\identstrip-cli.exe" --stdout "Z:$data/orders.txa" >"$converted" ||
    fail "the installed identstrip-cli.exe failed"
  check "the installed identstrip-cli.exe converted wrongly" cmp -s "$converted" "$data/orders_expected.txa"
}

# user_path_is EXPECTED WHEN: the user's PATH value is EXPECTED exactly.
user_path_is() {
  local path
  path=$(reg_value "$user_env" PATH)
  check "the user's PATH $2 is '$path', not '$1'" test "$path" = "$1"
}

# state WHEN: the PATH values and uninstall entries a scenario left, for the log.
state() {
  local user_path system_rest root entries=""
  if reg_has_value "$user_env" PATH; then user_path="'$(reg_value "$user_env" PATH)'"; else user_path=none; fi
  system_rest=$(reg_value "$system_env" PATH)
  system_rest=${system_rest#"$system_path"}
  for root in HKCU HKLM; do
    if reg_has_key "$root\\$uninstall_entry"; then
      entries+=" $root: $(reg_value "$root\\$uninstall_entry" DisplayVersion) in $(reg_value "$root\\$uninstall_entry" InstallLocation);"
    else
      entries+=" $root: none;"
    fi
  done
  echo "after $1: user PATH $user_path; system PATH: Wine's${system_rest:+ then '$system_rest'};" \
    "uninstall entries$entries Software\\identstrip keys: $(reg_has_key 'HKCU\Software\identstrip' &&
      echo HKCU)$(reg_has_key 'HKLM\Software\identstrip' && echo HKLM) (none expected)"
}

# First install, for the current user, with a PATH of the user's own, and
# another program already offered for .txa files.
wine reg add "$user_env" /v PATH /t REG_EXPAND_SZ /d 'C:\tools' /f >/dev/null
other_txa='HKCU\Software\Classes\.txa\OpenWithProgids'
wine reg add "$other_txa" /v Other.Editor /t REG_SZ /d '' /f >/dev/null
install "$setup"
installed HKCU "$user_folder" "$user_menu"
user_path_is "C:\\tools;$user_folder\\bin" "after the first install"
state "the first install"
check "the install for the current user changed the system PATH" \
  test "$(reg_value "$system_env" PATH)" = "$system_path"
check "the install for the current user wrote an uninstall entry into HKLM" \
  not reg_has_key "HKLM\\$uninstall_entry"
converts_like_installed "$user_folder"

# Reinstall over it: still once on the PATH.
install "$setup"
installed HKCU "$user_folder" "$user_menu"
user_path_is "C:\\tools;$user_folder\\bin" "after a reinstall"
state "a reinstall"

uninstall HKCU
removed HKCU "$user_folder" "$user_menu"
user_path_is 'C:\tools' "after the uninstall"
state "the uninstall"
check "the uninstall took another program's Open with entry for .txa" reg_has_value "$other_txa" Other.Editor

# Install, uninstall, install, starting from no PATH value at all: the folder
# becomes the whole value, and the uninstall deletes the value.
wine reg delete "$user_env" /v PATH /f >/dev/null
install "$setup"
user_path_is "$user_folder\\bin" "after an install without a PATH"
state "an install without a PATH value"
uninstall HKCU
check "the uninstall left a PATH value of '$(reg_value "$user_env" PATH)'" not reg_has_value "$user_env" PATH
state "its uninstall"
install "$setup"
installed HKCU "$user_folder" "$user_menu"
user_path_is "$user_folder\\bin" "after install, uninstall, install"
state "install, uninstall, install"
uninstall HKCU

# An empty PATH value (which older uninstallers left) is not "too long".
wine reg add "$user_env" /v PATH /t REG_EXPAND_SZ /d '' /f >/dev/null
install "$setup"
user_path_is "$user_folder\\bin" "after an install over an empty PATH value"
state "an install over an empty PATH value"
uninstall HKCU
check "the uninstall left a PATH value" not reg_has_value "$user_env" PATH

# The folder already on the PATH, put there by the user (in capitals): the
# install leaves the value alone, the uninstall takes it out.
own_spelling="C:\\tools;${user_folder^^}\\BIN"
wine reg add "$user_env" /v PATH /t REG_EXPAND_SZ /d "$own_spelling" /f >/dev/null
install "$setup"
user_path_is "$own_spelling" "after an install with the folder already on it"
uninstall HKCU
user_path_is 'C:\tools' "after its uninstall"

# Upgrade: an older version installed, then this one over it, in place.
older_version=1.2.0.0
cpack -G NSIS --config "$cpack_config" -D CPACK_PACKAGE_VERSION=$older_version -B "$work/older" \
  >"$work/older.log" 2>&1 || { cat "$work/older.log" >&2; fail "could not make an older setup program"; }
older_setup=$work/older/identstrip-$older_version-win32-setup.exe
wine reg add "$user_env" /v PATH /t REG_EXPAND_SZ /d 'C:\tools' /f >/dev/null
install "$older_setup"
state "installing $older_version"
check "the older setup program installed version '$(reg_value "HKCU\\$uninstall_entry" DisplayVersion)'" \
  test "$(reg_value "HKCU\\$uninstall_entry" DisplayVersion)" = $older_version
install "$setup"
installed HKCU "$user_folder" "$user_menu"
user_path_is "C:\\tools;$user_folder\\bin" "after an upgrade"
state "an upgrade from $older_version"
uninstall HKCU
removed HKCU "$user_folder" "$user_menu"
user_path_is 'C:\tools' "after uninstalling the upgrade"
state "uninstalling the upgrade"

# For all users: Program Files, HKLM, the system PATH; a reinstall without
# /AllUsers updates that install, where it is.
install "$setup" /AllUsers
installed HKLM "$machine_folder" "$machine_menu"
check "the install for all users put '$(reg_value "$system_env" PATH)' as the system PATH" \
  test "$(reg_value "$system_env" PATH)" = "$system_path;$machine_folder\\bin"
user_path_is 'C:\tools' "after an install for all users"
check "the install for all users wrote an uninstall entry into HKCU" not reg_has_key "HKCU\\$uninstall_entry"
state "an install for all users"
converts_like_installed "$machine_folder"
install "$setup"
installed HKLM "$machine_folder" "$machine_menu"
check "a reinstall for all users left '$(reg_value "$system_env" PATH)' as the system PATH" \
  test "$(reg_value "$system_env" PATH)" = "$system_path;$machine_folder\\bin"
check "a reinstall over an install for all users installed for the current user" \
  not reg_has_key "HKCU\\$uninstall_entry"
state "a reinstall over it"
uninstall HKLM
removed HKLM "$machine_folder" "$machine_menu"
check "the uninstall for all users left '$(reg_value "$system_env" PATH)' as the system PATH" \
  test "$(reg_value "$system_env" PATH)" = "$system_path"
state "its uninstall"

# A PATH longer than the setup program's strings (1024 characters) is left as
# it was, by the install and the uninstall, and the install still completes;
# so is a chosen folder with a blank in its name.
chosen='C:\Tools Folder\identstrip'
long_path=$(printf 'C:\\tools\\folder%03d;' $(seq 80))'C:\last'
wine reg add "$user_env" /v PATH /t REG_EXPAND_SZ /d "$long_path" /f >/dev/null
install_to "$setup" "$chosen"
check "the install into a chosen folder lacks identstrip-cli.exe" \
  test -f "$(unix_path "$chosen")/bin/identstrip-cli.exe"
check "the install changed a PATH too long for it" test "$(reg_value "$user_env" PATH)" = "$long_path"
uninstall HKCU
check "the uninstall changed a PATH too long for the install" \
  test "$(reg_value "$user_env" PATH)" = "$long_path"
echo "after an install and uninstall with a long PATH: user PATH unchanged, $(reg_value "$user_env" PATH | wc -c) bytes"

# Wine's menu builder, which would copy Start-menu entries and file types into
# the desktop's menus, never ran.
for menus in .local/share/applications .config/menus; do
  check "Wine wrote into ~/$menus: $(find "$HOME/$menus" 2>/dev/null | head -3)" test ! -e "$HOME/$menus"
done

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
