#!/usr/bin/env bash
# Installs what building, running and testing Terravo needs on Debian 12, and
# nothing when everything is there already (quiet then).
set -euo pipefail
cd "$(dirname "$0")/.."

DEBIAN_PACKAGES=(
  build-essential cmake pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the Windows cross-build (make windows) and its tests under wine
  g++-mingw-w64-x86-64-posix wine64
  # the sanitizer tree and the fuzz targets (libFuzzer is in clang's runtime package)
  clang-14 libclang-rt-14-dev
  # real devices: the USB Device library, the daemon it talks to, the fake device of its tests
  libimobiledevice-dev libusbmuxd-dev libplist-dev usbmuxd python3
  # checks of the installed app's desktop entry and metainfo
  desktop-file-utils appstream
  nodejs npm
  # end-to-end and browser tests
  xvfb xauth openbox webkit2gtk-driver chromium
  # reads exported GPX files back in tests
  gpsbabel
  # readable screenshots in every language
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
)

missing=()
for p in "${DEBIAN_PACKAGES[@]}"; do
  [[ $p == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # A newer Node.js from elsewhere counts as installed.
    if [[ $p == nodejs || $p == npm ]] && command -v "${p/nodejs/node}" >/dev/null 2>&1; then continue; fi
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  SUDO=()
  if [[ $(id -u) -ne 0 ]]; then SUDO=(sudo); fi
  "${SUDO[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

node_major=$(node -p 'process.versions.node.split(".")[0]')
if ((node_major < 20)); then
  echo "Node.js 20 or newer is needed (found $(node --version))." >&2
  exit 1
fi

# npm packages from the committed lock, again only when the lock changed.
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  echo "Installing npm packages"
  npm ci --no-audit --no-fund --loglevel=error
  touch node_modules/.package-lock.json
fi
