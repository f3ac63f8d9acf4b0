#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted as .clang-format says; prints what
# clang-format would change. With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
SHOP_PACKAGES=()
shop_install_missing clang-format
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
    clang-format -i "${files[@]}"
else
    clang-format --dry-run -Werror "${files[@]}"
fi
