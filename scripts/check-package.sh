#!/bin/sh
# Checks a built .deb: it holds the program, the desktop entry, the icons, the
# metainfo and the manual page, and desktop-file-validate, appstreamcli and
# lintian find no errors in it. Exits non-zero on the first failure.
set -eu

deb="$1"
app=io.github.pimbly_player.Pimbly
contents=$(dpkg-deb --contents "$deb")
for path in \
    ./usr/games/pimbly \
    ./usr/share/pimbly/pimbly-demo.nes \
    ./usr/share/applications/$app.desktop \
    ./usr/share/icons/hicolor/256x256/apps/$app.png \
    ./usr/share/icons/hicolor/scalable/apps/$app.svg \
    ./usr/share/metainfo/$app.metainfo.xml \
    ./usr/share/man/man6/pimbly.6.gz; do
    if ! printf '%s\n' "$contents" | grep -q " $path\$"; then
        echo "missing from $deb: $path" >&2
        exit 1
    fi
done
echo "contents: all present"
dpkg-deb --field "$deb" Depends

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb --extract "$deb" "$tree"
desktop-file-validate "$tree/usr/share/applications/$app.desktop"
echo "desktop-file-validate: no errors"
appstreamcli validate --no-net --explain "$tree/usr/share/metainfo/$app.metainfo.xml"
lintian --fail-on error "$deb"
echo "lintian: no errors"
