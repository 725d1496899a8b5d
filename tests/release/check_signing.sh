#!/usr/bin/env bash
# Signing: the packages of make package are unsigned; packed again from the
# same Windows build with a throwaway self-signed certificate (SIGN_CERT,
# SIGN_KEY), both programs in the zip and the setup, the setup program and
# the uninstaller it installs carry valid Authenticode signatures by it, and
# the programs stay as they were otherwise.
#   check_signing.sh DIST_DIR VERSION WINDOWS_CPACK_CONFIG WINE_RUN WORK_DIR
set -euo pipefail
dist=$1 version=$2 cpack_config=$3 wine_run=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"

setup=$dist/identstrip-$version-win32-setup.exe
[ -f "$setup" ] || { echo "FAILED: no $setup; make package writes it" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
signed() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }
check "make package signed $setup without a certificate" not signed "$setup"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=identstrip test signing" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
SIGN_CERT=$work/cert.pem SIGN_KEY=$work/key.pem cpack -G "ZIP;NSIS" --config "$cpack_config" \
  -B "$work/packages" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack with signing failed"; finish; }

signed_setup=$work/packages/identstrip-$version-win32-setup.exe
check "the setup program is not signed: $(cat "$work/verify.log")" signed "$signed_setup"
unzip -q "$work/packages/identstrip-$version-win32.zip" -d "$work/zip"
for program in identstrip.exe identstrip-cli.exe; do
  check "$program in the zip is not signed: $(cat "$work/verify.log")" \
    signed "$work/zip/identstrip-$version-win32/$program"
done

# The installed programs and the uninstaller, under Wine.
prefix=$work/wine-prefix
"$wine_run" --prefix="$prefix" "$signed_setup" /S </dev/null || fail "the signed setup program did not install"
folder=$("$wine_run" --prefix="$prefix" cmd /c 'echo %LOCALAPPDATA%' </dev/null | tr -d '\r')'\Programs\identstrip'
unix=$("$wine_run" --prefix="$prefix" winepath -u "$folder" </dev/null 2>/dev/null | tr -d '\r')
for program in Uninstall.exe bin/identstrip.exe bin/identstrip-cli.exe; do
  check "the installed $program is not signed: $(cat "$work/verify.log")" signed "$unix/$program"
done
check "the signed identstrip-cli.exe does not run" \
  "$wine_run" --prefix="$prefix" "$folder\\bin\\identstrip-cli.exe" --version </dev/null >/dev/null

finish
