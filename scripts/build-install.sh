#!/usr/bin/env bash
# Builds the Brevak VST 3 bundle (Release) and installs it into ~/.vst3.
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD_DIR="$REPO_ROOT/build/release"
mkdir -p "$REPO_ROOT/build"
configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" --target Brevak_VST3 -j "$JOBS"

DEST="${VST3_INSTALL_DIR:-$HOME/.vst3}"
mkdir -p "$DEST"
rm -rf "$DEST/Brevak.vst3"
cp -R "$BUILD_DIR/Brevak_artefacts/Release/VST3/Brevak.vst3" "$DEST/"
echo "Installed $DEST/Brevak.vst3"
