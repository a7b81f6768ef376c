#!/usr/bin/env bash
# Installs what is missing, brings the deliverables (standalone application, VST3 bundle, CLAP plug-in)
# up to date, then runs the standalone application; without a display it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh VX1_Standalone VX1_VST3 VX1_CLAP

app="build/wrappers/VX1_artefacts/Release/Standalone/VX.1"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
fi
exec xvfb-run -a "$app" "$@"
