#!/bin/sh
# Usage: scripts/screenshots.sh [FOLDER]
# Plays the game in a pseudo-terminal and writes the README's pictures (title, help, a DA JUE
# beam, a QUAN hit, the result screen) as SVG into FOLDER, docs/ by default.
set -eu
cd "$(dirname "$0")/.."
out="${1:-docs}"
scripts/install-deps.sh build test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_WERROR=ON -DZK_BUILD_TESTS=ON -DZK_BUILD_BENCH=ON --log-level=WARNING
cmake --build build --target zarnkevot screenshots -j"$(nproc)"
build/tests/e2e/screenshots build/src/zarnkevot "$out"
