#!/usr/bin/env bash
# Builds build/ in Release, configuring it first if it has never been configured; later runs are
# incremental. Builds every target, or only the TARGETs named.
#
#     bash scripts/build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build/CMakeCache.txt ]; then
    launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
fi

targets=()
[ "$#" -gt 0 ] && targets=(--target "$@")
cmake --build build "${targets[@]}"
