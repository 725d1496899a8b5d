#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the tools need,
# and only those that are missing. Each file in scripts/deps/ lists the
# packages of one purpose (build, window, tests, ...); '#' starts a comment.
#   install-deps.sh [PURPOSE...]    the named lists, or all of them
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

lists=()
for purpose in "$@"; do
  [ -f "$here/deps/$purpose.txt" ] || { echo "install-deps.sh: no list scripts/deps/$purpose.txt" >&2; exit 2; }
  lists+=("$here/deps/$purpose.txt")
done
[ ${#lists[@]} -gt 0 ] || lists=("$here"/deps/*.txt)

wanted=$(sed -e 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in $wanted; do
  # A package whose triggers have not run yet (another apt-get is still at
  # work) is installed and usable all the same.
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  case $status in
    installed | triggers-pending | triggers-awaited) ;;
    *) missing+=("$pkg") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Packages named with an architecture (wine32:i386) need it added before the
# package lists are fetched.
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
  if [ "$arch" != "$(dpkg --print-architecture)" ] &&
     ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $sudo dpkg --add-architecture "$arch"
  fi
done
# Another apt-get or dpkg may hold apt's locks (another make, the system's
# own updates): wait for it rather than fail. apt-get waits for dpkg's lock
# itself when told; the package lists' lock it does not wait for, so that
# step is tried again while the lock is what stops it.
lock_wait=(-o DPkg::Lock::Timeout=600)
apt_get() {
  local output status
  for _ in $(seq 120); do
    status=0
    output=$($sudo apt-get "${lock_wait[@]}" "$@" 2>&1) || status=$?
    if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' <<<"$output"; then
      [ "$status" -eq 0 ] || printf '%s\n' "$output" >&2
      return "$status"
    fi
    sleep "${IDENTSTRIP_APT_RETRY_SECONDS:-5}"
  done
  printf '%s\n' "$output" >&2
  return 1
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
