#!/usr/bin/env bash
# identstrip-cli's bash completion, loaded as bash-completion loads it, asked
# what it offers for a table of half-typed command lines.
#   check_completion.sh COMPLETION_FILE WORK_DIR
set -euo pipefail
completion=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

rm -rf "$work"
mkdir -p "$work/clean" "$work/cleaner"
touch "$work/clean.txa" "$work/Sales.TXA"
cd "$work"

# offers LINE: the completions for LINE (typed up to its end), one a line.
offers() {
  bash --norc --noprofile -c '
    . /usr/share/bash-completion/bash_completion
    compopt() { :; } # only real completion may change its options
    . "$1"
    COMP_LINE=$2 COMP_POINT=${#2}
    read -ra COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _identstrip_cli identstrip-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$1"
}

# line | what it must offer (sorted, ";" between)
while IFS='|' read -r line expected; do
  found=$(offers "$line" | paste -sd ';')
  [ "$found" = "$expected" ] || fail "\"$line\" offers \"$found\", not \"$expected\""
done <<'CASES'
identstrip-cli --o|--output-dir=;--output=
identstrip-cli --q|--quiet
identstrip-cli -q --std|--stdout
identstrip-cli -d cl|clean;cleaner
identstrip-cli --output-dir cl|clean;cleaner
identstrip-cli -o cl|clean;clean.txa;cleaner
identstrip-cli Sa|Sales.TXA
identstrip-cli --version |
identstrip-cli --g|--git-install;--git-uninstall;--global
identstrip-cli -q --compare identstrip-cli --std|--stdout
identstrip-cli --compare no-such-tool -u Sa|Sales.TXA
CASES

finish
