#!/usr/bin/env bash
# Builds everything (deliverables, test hosts, tests) and runs the whole test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
