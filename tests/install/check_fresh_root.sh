#!/bin/sh
# scripts/in-fresh-root before it makes anything: an unknown release and a user who is not root
# are told so, and nothing is made.
# Usage: check_fresh_root.sh SOURCE-DIR
set -u
# A copy anyone may run: the checkout may be in a folder private to root.
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cp "$1/scripts/in-fresh-root" "$work/"
chmod 755 "$work" "$work/in-fresh-root"
script="$work/in-fresh-root"
status=0
out=$("$script" hamm ./test 2>&1)
[ $? -eq 2 ] && echo "$out" | grep -q "unknown release 'hamm'" || { echo "unknown release: $out"; status=1; }
out=$("$script" 2>&1)
[ $? -eq 2 ] && echo "$out" | grep -q "Usage: scripts/in-fresh-root RELEASE COMMAND" || { echo "no arguments: $out"; status=1; }
# As a user who is not root: as root, the nobody account.
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv is not installed: the check as a user is skipped"; exit $status; }
    out=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$script" trixie ./test 2>&1)
else
    out=$("$script" trixie ./test 2>&1)
fi
[ $? -eq 1 ] && echo "$out" | grep -q "needs root" || { echo "as a user: $out"; status=1; }
exit $status
