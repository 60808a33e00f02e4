#!/usr/bin/env bash
# Installs what building and testing Brevak needs and fetches JUCE.
# Idempotent: quick when nothing is missing. Prints nothing but progress to stderr.
set -euo pipefail

PACKAGES=(
    g++ cmake ninja-build pkg-config dpkg-dev patch ccache python3
    libasound2-dev libfreetype-dev libfontconfig-dev libjpeg-dev libpng-dev zlib1g-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    clang libclang-rt-14-dev clang-format
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    SUDO=()
    if [[ $(id -u) -ne 0 ]]; then SUDO=(sudo); fi
    echo "setup: installing ${missing[*]}" >&2
    "${SUDO[@]}" apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

"$(dirname "${BASH_SOURCE[0]}")/fetch-juce.sh" > /dev/null
