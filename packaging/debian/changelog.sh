#!/usr/bin/env bash
# The Debian changelog of the packages, made from NEWS: each "identstrip
# VERSION (YYYY-MM-DD)" heading starts an entry for VERSION-REVISION, its
# "* " items and their indented continuation lines become the entry's items.
# Written compressed (gzip -9n, so the same NEWS gives the same bytes).
#   changelog.sh NEWS SOURCE_PACKAGE REVISION MAINTAINER OUTPUT.gz
set -euo pipefail
news=$1 source=$2 revision=$3 maintainer=$4 output=$5

trailer() { printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$1 12:00")"; }

{
  date=""
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ ^identstrip\ ([^ ]+)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]]; then
      [ -z "$date" ] || { trailer "$date"; echo; }
      date=${BASH_REMATCH[2]}
      printf '%s (%s-%s) unstable; urgency=medium\n\n' "$source" "${BASH_REMATCH[1]}" "$revision"
    elif [[ $line == "* "* ]]; then
      printf '  %s\n' "$line"
    elif [[ $line == "  "* ]]; then
      printf '  %s\n' "$line"
    elif [ -n "$line" ]; then
      echo "changelog.sh: $news: a line that is neither a heading nor an item: $line" >&2
      exit 1
    fi
  done <"$news"
  [ -n "$date" ] || { echo "changelog.sh: $news has no release heading" >&2; exit 1; }
  trailer "$date"
} | gzip -9n >"$output.tmp"
mv -f "$output.tmp" "$output"
