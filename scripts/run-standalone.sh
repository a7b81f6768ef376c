#!/usr/bin/env bash
# Runs the standalone application; without a display it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

app="build/wrappers/VX1_artefacts/Release/Standalone/VX.1"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
fi
exec xvfb-run -a "$app" "$@"
