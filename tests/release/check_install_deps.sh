#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query and apt-get: a
# package whose triggers are pending counts as installed (nothing is fetched),
# and a missing one is installed after apt's lists lock, held by another
# apt-get, was let go, rather than the build failing.
#   check_install_deps.sh SCRIPTS_DIR WORK_DIR
set -euo pipefail
scripts=$1 work=$2
. "$(cd "$(dirname "$0")" && pwd)/checks.sh"
rm -rf "$work"
mkdir -p "$work/bin" "$work/scripts/deps"
cp "$scripts/install-deps.sh" "$work/scripts/"
echo 'pending-pkg missing-pkg' >"$work/scripts/deps/probe.txt"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
case "$*" in
  *pending-pkg*) printf triggers-pending ;;
  *missing-pkg*) [ -f "$STUB_DIR/installed" ] && printf installed || printf not-installed ;;
esac
STUB
# The lists' lock is held for the first two tries of apt-get update.
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$STUB_DIR/calls"
case "$*" in
  *update*)
    tries=$(cat "$STUB_DIR/tries" 2>/dev/null || echo 0)
    echo $((tries + 1)) >"$STUB_DIR/tries"
    if [ "$tries" -lt 2 ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      exit 100
    fi ;;
  *install*) touch "$STUB_DIR/installed" ;;
esac
STUB
# Whoever runs the test, the stand-ins answer, never the real apt-get.
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
export STUB_DIR=$work PATH="$work/bin:$PATH" IDENTSTRIP_APT_RETRY_SECONDS=0

# Only triggers pending: nothing to do.
echo 'pending-pkg' >"$work/scripts/deps/probe.txt"
"$work/scripts/install-deps.sh" probe || fail "install-deps.sh failed with only a triggers-pending package"
check "install-deps.sh ran apt-get for a triggers-pending package: $(cat "$work/calls" 2>/dev/null)" \
  test ! -e "$work/calls"

echo 'pending-pkg missing-pkg' >"$work/scripts/deps/probe.txt"
"$work/scripts/install-deps.sh" probe >"$work/out" 2>&1 ||
  fail "install-deps.sh gave up on apt's lock: $(cat "$work/out")"
check "apt-get update was not tried again until the lock was free ($(cat "$work/tries") tries)" \
  test "$(cat "$work/tries")" = 3
check "apt-get install did not get the missing package alone: $(grep install "$work/calls")" \
  grep -qE 'install .*--no-install-recommends missing-pkg$' "$work/calls"
check "apt-get was not told to wait for dpkg's lock" grep -q 'DPkg::Lock::Timeout=' "$work/calls"
finish
