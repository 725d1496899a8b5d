#!/usr/bin/env bash
# identstrip-path-entry.exe against the registry, under Wine in a prefix of
# its own: values far past the setup program's 1024-character strings come
# back byte for byte with the folder once on them and without it after, their
# type kept; a value that the folder would take past Windows' limit, or one
# that is not a string, is left as it was with exit code 1 and a reason.
#   check_path_entry.sh WINE_RUN HELPER WORK_DIR
set -euo pipefail
wine_run=$1 helper=$2 work=$3
release=$(cd "$(dirname "$0")/../release" && pwd)
. "$release/checks.sh"
. "$release/wine_registry.sh"

prefix=$work/wine-prefix
rm -rf "$work" "$prefix.lock"
mkdir -p "$work"
wine() { "$wine_run" --prefix="$prefix" "$@" </dev/null; }
user_env='HKCU\Environment'
system_env='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
folder='C:\Users\root\AppData\Local\Programs\identstrip\bin'

# run_helper EXPECTED_CODE ARGS...: the helper's line of output.
run_helper() {
  local expected=$1 code=0 said
  shift
  said=$(wine "$helper" "$@" | tr -d '\r') || code=$?
  [ "$code" = "$expected" ] || fail "identstrip-path-entry $* exited $code, not $expected: $said"
  printf '%s\n' "$said"
}

entries() { printf 'C:\\tools\\folder%04d;' $(seq "$1"); }
# Round trips: the value with the folder once after add (and after a second
# add), the value as it was after remove, for values up to near the limit.
for type in REG_EXPAND_SZ REG_SZ; do
  for before in 'C:\tools' "$(entries 60)C:\\last" "%SystemRoot%\\system32;;$(entries 1300)" \
                "$(entries 1580);"; do
    set_path "$user_env" $type "$before" || continue
    run_helper 0 add user "$folder" >/dev/null
    run_helper 0 add user "$folder\\" >/dev/null
    check "add to a $type of ${#before} characters left $(path_of "$user_env" | head -c 80)..." \
      test "$(path_of "$user_env")" = "$type $before;$folder"
    run_helper 0 remove user "$folder" >/dev/null
    check "remove from a $type of ${#before} characters did not give it back" \
      test "$(path_of "$user_env")" = "$type $before"
  done
done

# No value: the folder becomes the whole of a new REG_EXPAND_SZ, and goes with it.
wine reg delete "$user_env" /v Path /f >/dev/null 2>&1 || true
run_helper 0 add user "$folder" >/dev/null
check "add without a Path value left $(path_of "$user_env")" \
  test "$(path_of "$user_env")" = "REG_EXPAND_SZ $folder"
run_helper 0 remove user "$folder" >/dev/null
check "remove of the only entry left a value" test "$(path_of "$user_env")" = none

# The limit: 32,766 characters with the folder fits, one more does not.
fits=$(printf 'x%.0s' $(seq $((32766 - ${#folder} - 1))))
set_path "$user_env" REG_SZ "$fits"
run_helper 0 add user "$folder" >/dev/null
check "a Path of exactly 32,766 characters was not written" \
  test "$(path_of "$user_env")" = "REG_SZ $fits;$folder"
set_path "$user_env" REG_SZ "x$fits"
said=$(run_helper 1 add user "$folder")
check "past the limit the helper said '$said'" grep -q "more than Windows allows" <<<"$said"
check "past the limit the Path was changed" test "$(path_of "$user_env")" = "REG_SZ x$fits"

# Not a string: left alone, with a reason.
wine reg add "$user_env" /v Path /t REG_DWORD /d 7 /f >/dev/null
said=$(run_helper 1 add user "$folder")
check "a DWORD Path: the helper said '$said'" grep -q "Could not read your PATH" <<<"$said"
check "a DWORD Path was changed" test "$(path_of "$user_env")" = "REG_DWORD 0x7"
wine reg delete "$user_env" /v Path /f >/dev/null

# The system PATH (Wine runs as an administrator): Wine's own entries kept.
system_before=$(path_of "$system_env")
run_helper 0 add system "$folder" >/dev/null
check "add to the system PATH left $(path_of "$system_env")" \
  test "$(path_of "$system_env")" = "$system_before;$folder"
run_helper 0 remove system "$folder" >/dev/null
check "remove from the system PATH left $(path_of "$system_env")" \
  test "$(path_of "$system_env")" = "$system_before"

# A command line it cannot use.
for arguments in "" "add" "add user" "put user C:\\x" "add everyone C:\\x"; do
  # shellcheck disable=SC2086
  run_helper 2 $arguments >/dev/null
done

finish
