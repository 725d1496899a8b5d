#!/usr/bin/env bash
# The time every file of a release is dated with (SOURCE_DATE_EPOCH, in
# seconds since 1970): the last commit's time in a git clone; in a source
# release made by make dist, that commit's time, which it carries in
# .source-date-epoch; otherwise the date of the newest release in NEWS (at
# midnight UTC).
#   source-date-epoch.sh SOURCE_DIR
set -euo pipefail
source=$1
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
   [ "$(git -C "$source" rev-parse --show-toplevel)" = "$(cd "$source" && pwd -P)" ] &&
   git -C "$source" log -1 --format=%ct 2>/dev/null; then
  exit 0
fi
if [ -f "$source/.source-date-epoch" ]; then
  cat "$source/.source-date-epoch"
  exit 0
fi
date=$(sed -n 's/^identstrip [^ ]* (\([0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\))$/\1/p' "$source/NEWS" | head -1)
[ -n "$date" ] || { echo "source-date-epoch.sh: no git history and no dated release in $source/NEWS" >&2; exit 1; }
date -u -d "$date" +%s
