#!/bin/sh
# Builds the game with g++ and clang++, in Release and in Debug, and measures the pace of a
# bout of each in a pseudo-terminal, on all cores and on two (taskset -c 0,1), in one run.
#   bench/pacing/pace_builds.sh [seconds of bout, default 15]
set -eu
cd "$(dirname "$0")/../.."
jobs="${ZK_JOBS:-4}"
runs=""
for compiler in g++ clang++; do
    for type in Release Debug; do
        dir="build-pace/$compiler-$type"
        # Without -Werror: g++ 12 at -O3 warns falsely (-Wrestrict) inside std::string.
        cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$type" \
            -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF -DZK_BUILD_FUZZ=OFF >/dev/null
        # Its warnings only in the log, unless the build fails.
        cmake --build "$dir" -j"$jobs" --target zarnkevot >"$dir/build.log" 2>&1 ||
            { cat "$dir/build.log"; exit 1; }
        runs="$runs $compiler-$type=$dir/src/zarnkevot $compiler-$type@0,1=$dir/src/zarnkevot"
    done
done
# shellcheck disable=SC2086
exec /usr/bin/python3 bench/pacing/pty_pace.py --seconds "${1:-15}" $runs
