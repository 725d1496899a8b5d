# Shared by the Wine tests of the setup program and its PATH editor: the Path
# value of an environment key, read and written at any length. The caller
# defines wine (its prefix's Wine) and work (a folder of its own).

# reg_query KEY [ARGS...]: what `reg query` prints, without CRs; fails when
# the key or value is not there. Wine's reg now and then fails for another
# reason (a value read right after it was shown was missing): such a query
# is asked again, up to five times, and then its error is shown.
reg_query() {
  local output attempt
  for attempt in 1 2 3 4 5; do
    if output=$(wine reg query "$@" 2>"$work/reg-query.err"); then
      tr -d '\r' <<<"$output"
      return 0
    fi
    grep -q "Unable to find" "$work/reg-query.err" && return 1
  done
  echo "reg query $* failed $attempt times: $(tr -d '\r' <"$work/reg-query.err")" >&2
  return 1
}

# path_of KEY: "TYPE DATA" of KEY's Path value (any case of the name), or "none".
path_of() {
  local line
  line=$({ reg_query "$1" /v Path || true; } | grep -iE '^ +path +REG_' || true)
  if [ -z "$line" ]; then echo none; return; fi
  sed -E 's/^ +[^ ]+ +(REG_[A-Z_]+) {4}/\1 /; s/^ +[^ ]+ +(REG_[A-Z_]+) *$/\1 /' <<<"$line"
}

# set_path KEY TYPE DATA: through a .reg file, since a command line of that
# length would be longer than Windows allows. TYPE is REG_SZ or REG_EXPAND_SZ.
set_path() {
  local file=$work/value.reg root=${1/HKCU/HKEY_CURRENT_USER} data
  root=${root/HKLM/HKEY_LOCAL_MACHINE}
  if [ "$2" = REG_SZ ]; then
    data="\"${3//\\/\\\\}\""
  else
    # REG_EXPAND_SZ is written as hex(2): in a REGEDIT4 file, the value's
    # (ASCII) bytes with their terminator.
    data="hex(2):$(printf '%s\0' "$3" | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//')"
  fi
  printf 'REGEDIT4\r\n\r\n[%s]\r\n"Path"=%s\r\n' "$root" "$data" >"$file"
  wine regedit /s "Z:${file//\//\\}"
  [ "$(path_of "$1")" = "$2 $3" ] || { fail "could not set a Path value of ${#3} characters"; return 1; }
}

# path_of_length LENGTH: a PATH of exactly LENGTH characters, of entries
# C:\tools\dirNNNN, not ending in a separator.
path_of_length() {
  local path
  path=$(printf 'C:\\tools\\dir%04d;' $(seq $(($1 / 16 + 1))))
  path=${path:0:$1}
  case $path in *';' | *'\') path="${path%?}x" ;; esac
  printf '%s' "$path"
}
