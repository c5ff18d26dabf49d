#!/bin/sh
# Installs the Debian packages the build needs; does nothing when all are present.
# With the argument "package" it also installs what `make package` checks the
# package with, which the everyday build and tests never need.
set -eu

PACKAGES="build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libpng-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libx11-dev python3 cc65 xvfb xfonts-base xdotool"
if [ "${1:-}" = "package" ]; then
    PACKAGES="$PACKAGES dpkg-dev desktop-file-utils appstream lintian"
fi

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
