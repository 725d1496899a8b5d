#!/usr/bin/env bash
# The name of the record of what make install wrote under TARGET (DESTDIR and
# PREFIX together): one file in RECORD_DIR per target, its path escaped.
#   install-record.sh RECORD_DIR TARGET
set -euo pipefail
escaped=$(printf '%s' "$2" | sed 's/%/%25/g; s|/|%2F|g')
echo "$1/$escaped.txt"
