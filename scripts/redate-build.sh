#!/usr/bin/env bash
# Makes a build date its release files with SOURCE_DATE_EPOCH: the outputs
# that carry a date (Qt's compiled resources, the man pages) are deleted when
# the build last made them with another one, so that the build makes them
# again. The build cannot see the change itself: the date reaches the tools
# through the environment.
#   redate-build.sh BUILD_DIR SOURCE_DATE_EPOCH
set -euo pipefail
build=$1 epoch=$2
stamp=$build/source-date-epoch
[ -d "$build" ] || exit 0
[ "$(cat "$stamp" 2>/dev/null)" != "$epoch" ] || exit 0
find "$build" \( -name 'qrc_*.cpp' -path '*/.rcc/*' -o -name '*.1.gz' -path '*/packaging/man/*' \) \
  -delete
echo "$epoch" >"$stamp"
