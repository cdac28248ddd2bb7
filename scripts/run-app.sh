#!/usr/bin/env bash
# Starts the built app. With "fake" as second argument, the local fake of the
# map services runs beside it and the app talks to it instead of Mapbox.
set -euo pipefail
bin=$1
mapbox=${2:-}
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "No display: Terravo opens a window and needs a desktop session (or run it under Xvfb: xvfb-run -a make run)." >&2
  exit 1
fi
if [[ $mapbox == fake ]]; then
  coproc FAKE { exec node tools/fake-mapbox/server.mjs --port 0; }
  read -r _ port <&"${FAKE[0]}"
  trap 'kill $FAKE_PID 2>/dev/null || true' EXIT
  export TERRAVO_MAPBOX_API_URL="http://127.0.0.1:$port"
  export TERRAVO_MAPBOX_TOKEN="${TERRAVO_MAPBOX_TOKEN-pk.fake-local-token}"
  # Without a token (TERRAVO_MAPBOX_TOKEN= set empty) the street map comes from the fake too.
  export TERRAVO_OPEN_MAP_STYLE_URL="http://127.0.0.1:$port/openmap/styles/liberty"
  echo "Fake map services at $TERRAVO_MAPBOX_API_URL"
fi
"$bin"
