#!/bin/sh
# Builds the game and starts it in this terminal.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF -DZK_BUILD_FUZZ=OFF >/dev/null
cmake --build build --target zarnkevot -j"$(nproc)"
exec build/src/zarnkevot
