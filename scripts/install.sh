#!/usr/bin/env bash
# make install: installs the build under DESTDIR (from the environment, often
# empty) and PREFIX, and records the files written, DESTDIR included, in LIST
# for uninstall.sh. CMake's own install_manifest.txt leaves DESTDIR out and is
# rewritten by every cpack run, so it cannot say what to remove.
#   install.sh BUILD_DIR PREFIX LIST
set -euo pipefail
build=$1 prefix=$2 list=$3
cmake --install "$build" --prefix "$prefix"
sed "s|^|${DESTDIR:-}|" "$build/install_manifest.txt" >"$list"
