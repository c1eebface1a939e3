#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need (Debian/Ubuntu).
set -euo pipefail

# The build switches off the web browser, curl and the FLAC and Ogg codecs, so
# it needs neither WebKit, GTK, curl nor the codec libraries (the framework's
# CMake package only looks for WebKit and curl, it does not require them).
# Debian's juce-modules-source still depends on their development packages,
# so apt installs them with it; nothing here asks for them.
# lilv-utils (lv2ls, lv2info) and util-linux (unshare) serve the host tests;
# clang and its sanitizer/fuzzer runtime build the fuzz targets; valgrind and
# qemu-user run the DSP copies built for narrower instruction sets.
packages=(
    build-essential cmake pkg-config git
    juce-modules-source
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libgl1-mesa-dev libpng-dev libjpeg-dev
    lv2-dev
    libsleef-dev
    libgtest-dev googletest libbenchmark-dev
    xvfb xauth lilv-utils util-linux
    clang libclang-rt-14-dev
    valgrind qemu-user
)

missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "All build dependencies are installed."
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
