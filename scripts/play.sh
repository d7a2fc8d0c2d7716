#!/bin/sh
# Usage: scripts/play.sh [GAME OPTION...]
# Builds the game in build-play/ (apart from the test build's folders, so neither rebuilds the
# other's) and starts it in this terminal, passing on any options (see zarnkevot --help).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
# Warnings of the configure step are shown; its progress lines are not.
cmake -S . -B build-play --log-level=WARNING -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF -DZK_BUILD_FUZZ=OFF
cmake --build build-play --target zarnkevot -j"${ZK_JOBS:-$(nproc)}"
exec build-play/src/zarnkevot "$@"
