# Shared by the release checks: each failed check is reported and counted, and
# the script's last call, finish, exits 1 if any failed.
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# check DESCRIPTION COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}

# not COMMAND...: succeeds when COMMAND fails (for check).
not() { ! "$@"; }

# same_lists DESCRIPTION EXPECTED_FILE ACTUAL_FILE: the same lines, in any order.
same_lists() {
  local difference
  if ! difference=$(diff <(sort "$2") <(sort "$3")); then
    fail "$1 (< expected, > found):"
    echo "$difference" >&2
  fi
}

# converts_like CLI INPUT EXPECTED: CLI --stdout INPUT writes EXPECTED's bytes.
converts_like() {
  local converted
  converted=$(mktemp)
  if ! "$1" --stdout "$2" >"$converted"; then
    fail "$1 --stdout $2 failed"
  elif ! cmp -s "$converted" "$3"; then
    fail "$1 --stdout $2 did not write the bytes of $3"
  fi
  rm -f "$converted"
}

# renders_cleanly MAN_PAGE: man and groff with warnings on say nothing; the
# page may be compressed.
renders_cleanly() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)
  warnings+=$(zcat -f "$1" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$1 renders with warnings: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$1" 2>/dev/null | grep -q "^NAME" || fail "$1 has no NAME section"
}

finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
