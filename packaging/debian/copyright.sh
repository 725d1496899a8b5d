#!/usr/bin/env bash
# The packages' copyright file in Debian's machine-readable format, made from
# the MIT licence text in LICENSE: its copyright line and its terms.
#   copyright.sh LICENSE OUTPUT
set -euo pipefail
license=$1 output=$2
holder=$(sed -n 's/^Copyright (c) //p' "$license")
[ -n "$holder" ] || { echo "copyright.sh: $license has no \"Copyright (c)\" line" >&2; exit 1; }
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: identstrip"
  echo
  echo "Files: *"
  echo "Copyright: $holder"
  echo "License: Expat"
  # The terms: everything after the copyright line, blank lines as " .".
  awk 'terms && (started || NF) { started = 1; print ($0 == "" ? " ." : " " $0) }
       /^Copyright \(c\) / { terms = 1 }' "$license"
} >"$output.tmp"
mv -f "$output.tmp" "$output"
