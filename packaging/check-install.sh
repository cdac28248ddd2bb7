#!/usr/bin/env bash
# Installs the build into a scratch root and checks what a desktop and a
# software centre read from it. Usage: check-install.sh <build dir>
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
for f in usr/bin/terravo usr/lib/terravo/libmobile_device.so usr/lib/terravo/usb/libmobile_device.so \
         usr/share/applications/terravo.desktop usr/share/metainfo/app.terravo.Terravo.metainfo.xml \
         usr/share/icons/hicolor/128x128/apps/terravo.png; do
  [[ -e $root/$f ]] || { echo "missing from the install: $f" >&2; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/terravo.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/app.terravo.Terravo.metainfo.xml"
# The installed app finds the real-device library first.
readelf -d "$root/usr/bin/terravo" | grep -q 'RUNPATH.*\$ORIGIN/../lib/terravo/usb' || { echo "terravo does not look in lib/terravo/usb" >&2; exit 1; }
echo "install check: passed"
