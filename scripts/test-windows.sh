#!/usr/bin/env bash
# Runs the Windows build's tests under wine. Where wine cannot start at all,
# says so in one line and runs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
jobs=${2:-2}
mkdir -p "$build"
WINEPREFIX="$(cd "$build" && pwd)/wine"
export WINEPREFIX
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

log=$(mktemp)
trap '"$WINESERVER" -k 2>/dev/null || true; rm -f "$log"' EXIT
# Makes the prefix on the first run. Its desktop started before the null
# graphics driver was set, so that server is ended: a desktop without a
# driver creates no windows.
if ! scripts/wine-run.sh cmd /c exit 0 </dev/null >"$log" 2>&1; then
  echo "Windows tests skipped: wine64 cannot start here ($(tail -n1 "$log"))"
  exit 0
fi
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true

# One wine server, with its desktop and services, for all the tests: started
# afresh for each executable it costs seconds. They start here, with no pipe
# of ours as output, since they would hold it open long after the tests.
"$WINESERVER" -p 2>/dev/null || true
scripts/wine-run.sh cmd /c exit 0 </dev/null >"$log" 2>&1
ctest --test-dir "$build" --output-on-failure -j"$jobs"
