#!/usr/bin/env bash
# Installs every package the build and the tests need (Debian bookworm, as root). Packages already
# installed are left alone, so with nothing missing this runs no apt-get at all.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev
    libfftw3-dev
    fonts-dejavu-core fontconfig-config
    libgtest-dev libbenchmark-dev
    libhwy-dev
    libx11-dev
    xvfb xauth x11-utils imagemagick xdotool
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
