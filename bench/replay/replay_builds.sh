#!/bin/sh
# Builds the game at COMMIT (default a4494bb) in a worktree of its own and this tree's game
# and replay check in build/, then plays the check's scripted sessions on both and compares
# their output (bench/replay/replay_check.cpp says what is compared).
#   bench/replay/replay_builds.sh [COMMIT [BEFORE_WORKTREE]]
# The before worktree (default: this tree's path with -before after it) is made, detached at
# COMMIT, when it is missing; one that is there must be at COMMIT. Nothing is committed in it.
set -eu
cd "$(dirname "$0")/../.."
jobs="${ZK_JOBS:-4}"
commit="$(git rev-parse --verify "${1:-a4494bb}^{commit}")"
before="${2:-$(pwd)-before}"
if [ ! -e "$before" ]; then
    git worktree add --detach "$before" "$commit" >/dev/null
fi
if [ "$(git -C "$before" rev-parse HEAD)" != "$commit" ]; then
    echo "$before is not at $commit" >&2
    exit 2
fi
cmake -S "$before" -B "$before/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_BUILD_TESTS=OFF \
    -DZK_BUILD_BENCH=OFF --log-level=WARNING >/dev/null
cmake --build "$before/build" -j"$jobs" --target zarnkevot >/dev/null
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_BUILD_TESTS=ON -DZK_BUILD_BENCH=ON \
        --log-level=WARNING >/dev/null
fi
cmake --build build -j"$jobs" --target zarnkevot replay_check >/dev/null
exec build/bench/replay/replay_check "$before/build/src/zarnkevot" build/src/zarnkevot
