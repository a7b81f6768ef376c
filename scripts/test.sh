#!/usr/bin/env bash
# Installs what is missing, brings every target of build/ up to date (deliverables, test hosts, tests,
# benchmarks) and runs the whole test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
