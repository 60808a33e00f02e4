#!/usr/bin/env bash
# Fails when a C++ file of the project differs from .clang-format's style.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if ((${#files[@]} > 0)); then
    clang-format --dry-run --Werror "${files[@]}"
fi
echo "format: ${#files[@]} files clean"
