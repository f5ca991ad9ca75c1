#!/bin/sh
# Builds the packages in fresh Debian 12 and Debian 13 roots (scripts/in-fresh-root) and fails on
# any finding of lintian there. Only when asked, as root, with Debian's archive in reach: it makes
# the roots with debootstrap the first time, and builds the program twice.
# Usage: QJ_FRESH_ROOTS=1 packages_in_fresh_roots.sh SOURCE-DIR
# Exits 77 (skipped) when not asked or not root.
src=$1
[ -n "${QJ_FRESH_ROOTS:-}" ] || { echo "skipped: set QJ_FRESH_ROOTS=1 (as root) to build the packages in fresh Debian 12 and 13 roots"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "skipped: scripts/in-fresh-root needs root"; exit 77; }
status=0
for release in bookworm trixie; do
    log=$(mktemp)
    if ! "$src/scripts/in-fresh-root" "$release" scripts/build-deb >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "$release: scripts/build-deb failed"
        status=1
    else
        # What lintian says, but the note that a Debian 12 lintian is older than the package's Policy.
        findings=$(sed -n '/^lintian:$/,/^in-fresh-root:/p' "$log" | sed '1d;$d' | grep -v '^(lintian .* knows no Policy')
        if [ -n "$findings" ]; then
            echo "$release: lintian says:"
            echo "$findings"
            status=1
        else
            echo "$release: the packages build, lintian is silent"
        fi
    fi
    rm -f "$log"
done
exit $status
