#!/usr/bin/env bash
# Signs Windows programs in place with osslsigncode (Authenticode, SHA-256)
# when SIGN_CERT and SIGN_KEY name a certificate and its private key (PEM
# files; SIGN_PASS, the key's password, if it has one); without them leaves
# the programs unsigned. The signing time is SOURCE_DATE_EPOCH, so that a
# signed build can be rebuilt bit for bit too.
#   sign-windows.sh PROGRAM.exe...
#   sign-windows.sh --copy PROGRAM.exe COPY.exe    signs a copy, the program stays
set -euo pipefail
if [ "${1:-}" = --copy ]; then
  cp -f -- "$2" "$3"
  # Dated like the files the setup program stores.
  [ -z "${SOURCE_DATE_EPOCH:-}" ] || touch -d "@$SOURCE_DATE_EPOCH" -- "$3"
  shift 2
  set -- "$1"
fi
cert=${SIGN_CERT:-} key=${SIGN_KEY:-}
[ -n "$cert$key" ] || exit 0
if [ -z "$cert" ] || [ -z "$key" ]; then
  echo "sign-windows.sh: SIGN_CERT and SIGN_KEY go together: a certificate and its key" >&2
  exit 1
fi
for file in "$cert" "$key"; do
  [ -r "$file" ] || { echo "sign-windows.sh: cannot read $file" >&2; exit 1; }
done
options=(-certs "$cert" -key "$key" -h sha256 -n identstrip)
[ -z "${SIGN_PASS:-}" ] || options+=(-pass "$SIGN_PASS")
[ -z "${SOURCE_DATE_EPOCH:-}" ] || options+=(-time "$SOURCE_DATE_EPOCH")
for program in "$@"; do
  osslsigncode sign "${options[@]}" -in "$program" -out "$program.signed" >/dev/null ||
    { rm -f -- "$program.signed"; echo "sign-windows.sh: could not sign $program" >&2; exit 1; }
  touch -r "$program" -- "$program.signed"
  mv -f -- "$program.signed" "$program"
  echo "signed $program"
done
