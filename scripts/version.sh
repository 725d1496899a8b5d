#!/usr/bin/env bash
# The version of the sources in SOURCE_DIR, as CMakeLists.txt, the one place
# that holds it, says.
#   version.sh SOURCE_DIR
set -euo pipefail
version=$(sed -n 's/^project(identstrip VERSION \([0-9][0-9.]*\) .*/\1/p' "$1/CMakeLists.txt")
[ -n "$version" ] || { echo "version.sh: no version in $1/CMakeLists.txt" >&2; exit 1; }
echo "$version"
