#!/bin/sh
# Builds attack_bench against an earlier commit's saved games (in a scratch folder) and
# against this tree, and runs both, one after the other.
# Usage: bench/savegame/attack_before_after.sh COMMIT [races] [kills]   (as root)
set -eu
commit=${1:?a commit to compare with}
shift
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
git -C "$here" archive "$commit" | tar -x -C "$scratch"
cmake -S "$scratch" -B "$scratch/b" -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF \
    -DZK_BUILD_FUZZ=OFF >/dev/null
cmake --build "$scratch/b" -j "${ZK_JOBS:-4}" --target zk_savegame >/dev/null
c++ -std=c++20 -O2 -DZK_ATTACK_OLD_LAYER -I"$scratch/src" "$here/bench/savegame/attack_bench.cpp" \
    "$scratch/b/src/savegame/libzk_savegame.a" "$scratch/b/src/console/libzk_console.a" \
    -o "$scratch/attack_before"
cmake --build "$here/build" -j "${ZK_JOBS:-4}" --target attack_bench >/dev/null
echo "before ($commit):"
"$scratch/attack_before" "$@"
echo "after (this tree):"
"$here/build/bench/savegame/attack_bench" "$@"
