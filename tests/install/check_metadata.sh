#!/bin/sh
# Validates the desktop entry and the AppStream metadata with the desktop's own tools, and checks
# that the Debian package carries the project's one version.
# Usage: check_metadata.sh SOURCE-DIR BUILD-DIR APP-ID VERSION
set -eu
src=$1 build=$2 id=$3 version=$4
status=0
if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$src/data/$id.desktop" 2>&1) || status=1
    [ -z "$out" ] || { echo "$out"; status=1; }
else
    echo "desktop-file-validate is not installed: the desktop entry is not checked"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$build/data/$id.metainfo.xml" || status=1
else
    echo "appstreamcli is not installed: the metainfo is not checked"
fi
packaged=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$src/debian/changelog")
[ "$packaged" = "$version" ] || { echo "debian/changelog says $packaged, the build $version"; status=1; }
grep -q "version=\"$version\"" "$build/data/$id.metainfo.xml" || { echo "no release $version in the metainfo"; status=1; }
exit $status
