#!/usr/bin/env bash
# The desktop files as a desktop reads them: the desktop entry and the
# AppStream metadata valid, the MIME types' definition valid and, installed
# into a private XDG_DATA_HOME, mapping TXA and TXD files in either case to
# their types, which the desktop entry opens.
#   check_desktop_files.sh DESKTOP_DIR WORK_DIR
set -euo pipefail
desktop=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

rm -rf "$work"
mkdir -p "$work"

check "the desktop entry is not valid" desktop-file-validate "$desktop/identstrip.desktop"
check "the AppStream metadata is not valid" \
  appstreamcli validate --no-net --pedantic "$desktop/identstrip.metainfo.xml"
check "the MIME types' file is not well-formed XML" xmllint --noout "$desktop/identstrip-mime.xml"
# shared-mime-info's schema, where the machine has one (Debian ships none).
for schema in /usr/share/shared-mime-info/shared-mime-info.xsd /usr/share/xml/shared-mime-info/*.xsd; do
  if [ -f "$schema" ]; then
    check "the MIME types' file does not follow $schema" \
      xmllint --noout --schema "$schema" "$desktop/identstrip-mime.xml"
  fi
done

# The entry opens exactly the types that the MIME file defines.
defined=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$desktop/identstrip-mime.xml" | sort | paste -sd ';')
opened=$(sed -n 's/^MimeType=//p' "$desktop/identstrip.desktop" | tr ';' '\n' | sed '/^$/d' | sort | paste -sd ';')
check "the desktop entry opens \"$opened\", the MIME file defines \"$defined\"" test "$opened" = "$defined"
check "the desktop entry does not take a file (%f)" grep -qx 'Exec=identstrip %f' "$desktop/identstrip.desktop"

# Installed as make install and the .deb install them, in a data folder of
# the test's own, as the desktop would find them.
data=$work/data
mkdir -p "$data/mime/packages" "$data/applications"
cp "$desktop/identstrip-mime.xml" "$data/mime/packages/identstrip.xml"
cp "$desktop/identstrip.desktop" "$data/applications/"
XDG_DATA_HOME=$data update-mime-database "$data/mime"
update-desktop-database "$data/applications"

# file | the type xdg-mime must find for it
while IFS='|' read -r file expected; do
  printf 'Version 1.0\r\n' >"$work/$file"
  found=$(XDG_DATA_HOME=$data XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local \
    xdg-mime query filetype "$work/$file" 2>&1) || true
  [ "$found" = "$expected" ] || fail "xdg-mime takes $file for \"$found\", not $expected"
done <<'CASES'
Sales.TXA|text/x-clarion-txa
sales.txa|text/x-clarion-txa
Dictionary.TXD|text/x-clarion-txd
dictionary.Txd|text/x-clarion-txd
notes.txt|text/plain
CASES
for type in text/x-clarion-txa text/x-clarion-txd; do
  check "$type is not a kind of text/plain" grep -qx "$type text/plain" "$data/mime/subclasses"
  check "the desktop does not offer identstrip for $type" \
    grep -q "^$type=.*identstrip.desktop" "$data/applications/mimeinfo.cache"
done

finish
