#!/bin/sh
# Installs the build into a folder of its own and checks the installed layout.
# Usage: check_install.sh BUILD-DIR APP-ID
set -eu
build=$1 id=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
missing=0
for f in bin/qiaojiang bin/qiaojiang-cli share/man/man1/qiaojiang.1 share/man/man1/qiaojiang-cli.1 \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/symbolic/apps/$id-symbolic.svg" \
         share/bash-completion/completions/qiaojiang-cli \
         share/zsh/vendor-completions/_qiaojiang-cli share/fish/vendor_completions.d/qiaojiang-cli.fish; do
    [ -f "$dest/usr/$f" ] || { echo "missing: /usr/$f"; missing=1; }
done
# The PNG icons, each of its size (the width and the height of its IHDR, big-endian, from byte 16).
for size in 16 22 24 32 48 64 128 256; do
    png="$dest/usr/share/icons/hicolor/${size}x$size/apps/$id.png"
    if [ -f "$png" ]; then
        set -- $(od -An -tu1 -j16 -N8 "$png")
        w=$((($1 << 24) | ($2 << 16) | ($3 << 8) | $4)) h=$((($5 << 24) | ($6 << 16) | ($7 << 8) | $8))
        [ "$w" = "$size" ] && [ "$h" = "$size" ] || { echo "$png is ${w}x$h"; missing=1; }
    else
        echo "missing: $png"
        missing=1
    fi
done
for f in bin/qiaojiang bin/qiaojiang-cli; do
    [ -x "$dest/usr/$f" ] || { echo "not executable: /usr/$f"; missing=1; }
done
# Nothing else: no test program, no library, no header.
extra=$(cd "$dest/usr" && find . -type f | grep -v -e '^./bin/qiaojiang' -e '^./share/man/man1/' \
        -e '^./share/applications/' -e '^./share/metainfo/' -e '^./share/icons/' \
        -e '^./share/bash-completion/' -e '^./share/zsh/' -e '^./share/fish/' || true)
[ -z "$extra" ] || { echo "installed but not wanted:"; echo "$extra"; missing=1; }
# qiaojiang-cli is packaged on its own for machines without a display: of Qt it needs QtCore alone.
qt=$(readelf -d "$dest/usr/bin/qiaojiang-cli" | sed -n 's/.*Shared library: \[\(libQt6[^]]*\)\].*/\1/p')
[ "$(echo "$qt" | sed 's/\.so.*//')" = libQt6Core ] || { echo "qiaojiang-cli needs: $qt"; missing=1; }
"$dest/usr/bin/qiaojiang-cli" --version | grep -q "^qiaojiang-cli [0-9]" || { echo "no version"; missing=1; }
exit $missing
