#!/usr/bin/env bash
# The desktop files as a desktop reads them: the desktop entry and the
# AppStream metadata valid, the MIME types' definition valid and, installed
# into a private XDG_DATA_HOME, mapping TXA and TXD files in either case to
# their types, whose default opener stays the text editor.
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

# A type the entry claimed would get it as its default opener (see below).
check "the desktop entry claims file types" not grep -q '^MimeType=' "$desktop/identstrip.desktop"
check "the desktop entry does not take a file (%f)" grep -qx 'Exec=identstrip %f' "$desktop/identstrip.desktop"

# A desktop of the test's own: the system's MIME types, a stand-in text
# editor that opens plain text, and stand-in programs for both entries,
# which a desktop lists only when their program is found.
data=$work/data
mkdir -p "$data/mime/packages" "$data/applications" "$work/config" "$work/bin"
cp /usr/share/mime/packages/freedesktop.org.xml "$data/mime/packages/"
printf '[Desktop Entry]\nType=Application\nName=Editor\nExec=stand-in-editor %%f\nMimeType=text/plain;\n' \
  >"$data/applications/stand-in-editor.desktop"
printf '#!/bin/sh\n' >"$work/bin/stand-in-editor"
printf '#!/bin/sh\n' >"$work/bin/identstrip"
chmod +x "$work/bin/stand-in-editor" "$work/bin/identstrip"
update-mime-database "$data/mime"
XDG_DATA_DIRS=$data update-desktop-database "$data/applications"
printf 'Version 1.0\r\n' >"$work/Sales.txa"
printf 'Version 1.0\r\n' >"$work/Dictionary.txd"
on_desktop() {
  env -u XDG_CURRENT_DESKTOP XDG_DATA_DIRS="$data" XDG_DATA_HOME="$work/no-data-home" \
    XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/no-config" PATH="$work/bin:$PATH" \
    GIO_USE_VFS=local "$@"
}
# What a double click opens a file with: its type's default application.
opener() {
  local type
  type=$(on_desktop gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p')
  on_desktop gio mime "$type" | sed -n 's/^Default application for .*: //p'
}
opened_before=$(opener "$work/Sales.txa")
check "before installing, a TXA opens with \"$opened_before\", not the text editor" \
  test "$opened_before" = stand-in-editor.desktop

# Installed as make install and the .deb install them.
cp "$desktop/identstrip-mime.xml" "$data/mime/packages/identstrip.xml"
cp "$desktop/identstrip.desktop" "$data/applications/"
update-mime-database "$data/mime"
XDG_DATA_DIRS=$data update-desktop-database "$data/applications"
for file in Sales.txa Dictionary.txd; do
  opened=$(opener "$work/$file")
  check "once installed, $file opens with \"$opened\", not the text editor" \
    test "$opened" = stand-in-editor.desktop
done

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
done

finish
