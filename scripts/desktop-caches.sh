#!/usr/bin/env bash
# Brings the desktop's caches under an installed tree up to date with the
# files there, as the Debian packages' triggers do: the MIME database (so that
# TXA and TXD files have their types), the desktop entries' MIME cache (of
# the other programs' entries there) and the icon cache, where the
# tree keeps one. A cache with nothing left to describe is removed, so that an
# uninstall leaves the tree as it was. Run by make install and make uninstall
# on the live system only (no DESTDIR).
#   desktop-caches.sh DATA_DIR          (e.g. /usr/local/share)
set -euo pipefail
share=$1

mime=$share/mime
if compgen -G "$mime/packages/*.xml" >/dev/null; then
  ! command -v update-mime-database >/dev/null || update-mime-database "$mime"
elif [ -d "$mime" ]; then
  # Everything in the MIME folder but its packages is the database made from them.
  find "$mime" -mindepth 1 -maxdepth 1 ! -name packages -exec rm -rf -- {} +
fi

applications=$share/applications
if compgen -G "$applications/*.desktop" >/dev/null; then
  ! command -v update-desktop-database >/dev/null || update-desktop-database "$applications"
else
  rm -f -- "$applications/mimeinfo.cache"
fi

hicolor=$share/icons/hicolor
if [ -f "$hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
  gtk-update-icon-cache --quiet --force "$hicolor" || true
fi
