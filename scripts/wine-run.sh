#!/usr/bin/env bash
# Runs a Windows executable under wine64 in the Windows build's own wine prefix,
# quiet and without a display: the prefix uses wine's null graphics driver, so
# windows can be created and sent messages headless. The prefix is made on the
# first run (about 10 s), under a lock since tests run in parallel.
set -euo pipefail
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/windows/wine}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)

if [[ ! -f $WINEPREFIX/.ready ]]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [[ ! -f $WINEPREFIX/.ready ]]; then
      "$WINE64" wineboot --init >/dev/null 2>&1
      "$WINE64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      touch "$WINEPREFIX/.ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$WINE64" "$@"
