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

if ! out=$(scripts/wine-run.sh cmd /c exit 0 2>&1); then
  echo "Windows tests skipped: wine64 cannot start here (${out##*$'\n'})"
  exit 0
fi
exec ctest --test-dir "$build" --output-on-failure -j"$jobs"
