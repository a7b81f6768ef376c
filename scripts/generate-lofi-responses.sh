#!/usr/bin/env bash
# Designs the two stored lo-fi impulse responses and writes them as a source file of the processor.
# The generated file is committed; run this only to change the design.
set -euo pipefail
cd "$(dirname "$0")/.."

workdir="$(mktemp -d)"
trap 'rm -rf "$workdir"' EXIT

c++ -std=c++17 -O2 -o "$workdir/design-lofi-responses" tools/DesignLofiResponses.cpp
"$workdir/design-lofi-responses" > "$workdir/LofiResponseTables.cpp"
mv "$workdir/LofiResponseTables.cpp" source/processor/LofiResponseTables.cpp
