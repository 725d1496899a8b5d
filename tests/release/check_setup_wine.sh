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
#   - the PATH, at lengths around and far past the 1024 characters of the
#     installer's own strings, has the folder once, whole, while installed
#     and the user's entries byte for byte after; one that the folder would
#     take past Windows' limit is left alone, with exit code 3 and the reason
#     in install.log;
#   - nothing is written into the user's desktop menus (Wine's menu builder).
# The setup program's version block and icon are read from the file itself.
# ARCH win64 runs all of it in a 64-bit Windows, where the 32-bit setup
# installs for everyone into Program Files (x86).
#   check_setup_wine.sh SETUP VERSION ICON WINE_RUN WORK_DIR DATA_DIR WINDOWS_CPACK_CONFIG ARCH
set -euo pipefail
setup=$1 version=$2 icon=$3 wine_run=$4 work=$5 data=$6 cpack_config=$7 arch=$8
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
. "$here/wine_registry.sh"

[ -f "$setup" ] || { echo "FAILED: no $setup; make package writes it" >&2; exit 1; }
[ -f "$cpack_config" ] || { echo "FAILED: no $cpack_config; make package writes it" >&2; exit 1; }
prefix=$work/wine-prefix
rm -rf "$work" "$prefix.lock"
mkdir -p "$work/home"
# Whatever Wine would put into a desktop's menus lands in this home.
export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME
wine() { "$wine_run" --prefix="$prefix" --arch="$arch" "$@" </dev/null; }

# reg_value KEY NAME: the value's data, or nothing when there is no such value.
reg_value() {
  { reg_query "$1" /v "$2" || true; } | sed -n "s/^ *$2 *REG_[A-Z_]* *//Ip"
}
# reg_default KEY: the data of the key's default value, or nothing.
reg_default() {
  { reg_query "$1" /ve || true; } |
    sed -n 's/^ *(Default) *REG_[A-Z_]* *//p' | grep -vx '(value not set)' || true
}
reg_has_value() { reg_query "$1" /v "$2" >/dev/null; }
reg_has_key() { reg_query "$1" >/dev/null; }
unix_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }

uninstall_entry='Software\Microsoft\Windows\CurrentVersion\Uninstall\identstrip'
entry_HKCU="HKCU\\$uninstall_entry"
# A 32-bit program's entry for everyone is in the registry's 32-bit view on
# 64-bit Windows, where Programs and Features reads it as well.
entry_HKLM="HKLM\\$uninstall_entry"
[ "$arch" = win32 ] || entry_HKLM="HKLM\\Software\\WOW6432Node\\${uninstall_entry#Software\\}"
entry() { if [ "$1" = HKLM ]; then echo "$entry_HKLM"; else echo "$entry_HKCU"; fi; }
user_env='HKCU\Environment'
system_env='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
application='Software\Classes\Applications\identstrip.exe'
progid=identstrip.ClarionExport

user_folder="$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')\\Programs\\identstrip"
machine_folder='C:\Program Files\identstrip'
[ "$arch" = win32 ] || machine_folder='C:\Program Files (x86)\identstrip'
user_menu="$(unix_path "$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')")/Microsoft/Windows/Start Menu/Programs/identstrip"
machine_menu=$prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/identstrip
system_path=$(reg_value "$system_env" PATH)

# install SETUP [OPTIONS...]: a silent install; /D= must come last.
install() {
  # The folder of /D= goes unquoted, blanks and all, as NSIS wants it; Wine
  # joins the words with blanks into the command line it passes on.
  timeout 180 "$wine_run" --prefix="$prefix" --arch="$arch" "$@" /S </dev/null ||
    fail "the silent install $* failed or waited for an answer"
}
# install_to SETUP FOLDER: a silent install into FOLDER.
install_to() {
  # shellcheck disable=SC2086
  timeout 180 "$wine_run" --prefix="$prefix" --arch="$arch" "$1" /S /D=$2 </dev/null ||
    fail "the silent install into $2 failed or waited for an answer"
}

# uninstall ROOT: runs the QuietUninstallString of ROOT's uninstall entry, as
# a package manager would, and waits for the folder to go: the uninstaller
# copies itself away, runs from there and removes the folder last.
uninstall() {
  local command folder
  command=$(reg_value "$(entry "$1")" QuietUninstallString)
  folder=$(unix_path "$(reg_value "$(entry "$1")" InstallLocation)")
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
  local key="$(entry "$root")" name expected found
  while IFS='|' read -r name expected; do
    found=$(reg_value "$key" "$name")
    check "the uninstall entry's $name is '$found', not '$expected'" test "$found" = "$expected"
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
  check "the uninstall left its entry in $root" test -z "$(reg_value "$(entry "$root")" DisplayName)"
  check "the uninstall left $root\\Software\\identstrip" not reg_has_key "$root\\Software\\identstrip"
  [ "$arch" = win32 ] || check "the uninstall left $root\\Software\\WOW6432Node\\identstrip" \
    not reg_has_key "$root\\Software\\WOW6432Node\\identstrip"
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
    if reg_has_key "$(entry "$root")"; then
      entries+=" $root: $(reg_value "$(entry "$root")" DisplayVersion) in $(reg_value "$(entry "$root")" InstallLocation);"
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
  not reg_has_key "$entry_HKLM"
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
check "the older setup program installed version '$(reg_value "$entry_HKCU" DisplayVersion)'" \
  test "$(reg_value "$entry_HKCU" DisplayVersion)" = $older_version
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
check "the install for all users wrote an uninstall entry into HKCU" not reg_has_key "$entry_HKCU"
state "an install for all users"
converts_like_installed "$machine_folder"
install "$setup"
installed HKLM "$machine_folder" "$machine_menu"
check "a reinstall for all users left '$(reg_value "$system_env" PATH)' as the system PATH" \
  test "$(reg_value "$system_env" PATH)" = "$system_path;$machine_folder\\bin"
check "a reinstall over an install for all users installed for the current user" \
  not reg_has_key "$entry_HKCU"
state "a reinstall over it"
uninstall HKLM
removed HKLM "$machine_folder" "$machine_menu"
check "the uninstall for all users left '$(reg_value "$system_env" PATH)' as the system PATH" \
  test "$(reg_value "$system_env" PATH)" = "$system_path"
state "its uninstall"

# The PATH at lengths around and far past the 1024 characters of the setup
# program's own strings, through install, reinstall and uninstall, into a
# chosen folder with a blank in its name: the user's entries byte for byte,
# the folder on it once and whole while installed, not at all after. Each
# length gives a row of the table in the log.
chosen='C:\Tools Folder\identstrip'
folder="$chosen\\bin"
table="length | after install | after reinstall | after uninstall"
# outcome BEFORE EXPECTED: what the user's PATH now is, in a word.
outcome() {
  local now
  now=$(path_of "$user_env")
  if [ "$now" = "REG_EXPAND_SZ $2" ] || { [ -z "$2" ] && [ "$now" = none ]; }; then
    echo "as expected"
  elif [ "$now" = "REG_EXPAND_SZ $1" ]; then
    echo "unchanged"
  else
    echo "WRONG (${#now} characters: ...${now: -60})"
  fi
}
for length in 0 900 972 1010 1023 1024 2047 4000 8000; do
  before=$(path_of_length $length)
  set_path "$user_env" REG_EXPAND_SZ "$before" || continue
  with_folder="$before;$folder"
  [ "$length" -gt 0 ] || with_folder=$folder
  install_to "$setup" "$chosen"
  row="$length | $(outcome "$before" "$with_folder")"
  install_to "$setup" "$chosen"
  row+=" | $(outcome "$before" "$with_folder")"
  uninstall HKCU
  if [ "$length" -gt 0 ]; then row+=" | $(outcome "$before" "$before")"; else row+=" | $(outcome "$before" "")"; fi
  table+=$'\n'"$row"
  check "the PATH of $length characters: $row" grep -qx "$length | as expected | as expected | as expected" <<<"$row"
done
check "the install into a chosen folder left $(unix_path "$chosen")" test ! -e "$(unix_path "$chosen")"
echo "the user's PATH through install, reinstall and uninstall:"
echo "$table"

# A PATH that the folder would take past Windows' limit of 32,767 characters:
# everything else is installed, the PATH stays as it was, install.log says
# why and the silent install ends with exit code 3; the uninstall leaves the
# PATH alone as well.
full=$(printf 'x%.0s' $(seq $((32766 - ${#user_folder} - 4))))
if set_path "$user_env" REG_EXPAND_SZ "$full"; then
  code=0
  timeout 180 "$wine_run" --prefix="$prefix" --arch="$arch" "$setup" /S </dev/null || code=$?
  check "a silent install that could not change the PATH exited $code, not 3" test "$code" = 3
  installed HKCU "$user_folder" "$user_menu"
  check "the install changed a PATH the folder would take past the limit" \
    test "$(path_of "$user_env")" = "REG_EXPAND_SZ $full"
  log=$(unix_path "$user_folder\\install.log")
  check "install.log does not say why the PATH was not changed: $(iconv -f UTF-16 -t UTF-8 "$log" 2>&1)" \
    grep -q "more than Windows allows" <(iconv -f UTF-16 -t UTF-8 "$log" 2>/dev/null)
  uninstall HKCU
  removed HKCU "$user_folder" "$user_menu"
  check "the uninstall changed the PATH that was left alone" \
    test "$(path_of "$user_env")" = "REG_EXPAND_SZ $full"
fi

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
