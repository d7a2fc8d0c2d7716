#!/bin/sh
# Usage: tests/program/bare_build.sh [BUILD_FOLDER]
# Configures and builds the game as a machine with only a compiler, CMake and make would:
# in a mount namespace of its own, the test and benchmark packages' files (GoogleTest,
# GoogleMock, Google Benchmark, libvterm, zlib's headers, ncurses, GNU Unifont) are hidden
# under empty folders, so CMake cannot find them. Needs root (unshare -m).
set -eu
cd "$(dirname "$0")/../.."
build="${1:-build-bare}"
jobs="${ZK_JOBS:-$(nproc)}"
hidden="
/usr/lib/x86_64-linux-gnu/cmake/GTest
/usr/lib/x86_64-linux-gnu/cmake/benchmark
/usr/lib/x86_64-linux-gnu/pkgconfig
/usr/share/pkgconfig
/usr/include/gtest
/usr/include/gmock
/usr/include/benchmark
/usr/share/unifont
"
rm -rf "$build"
# shellcheck disable=SC2016
unshare -m sh -eu -c '
    for folder in $1; do
        [ -d "$folder" ] && mount -t tmpfs -o ro none "$folder"
    done
    for header in /usr/include/vterm.h /usr/include/zlib.h /usr/include/ncurses.h; do
        [ -e "$header" ] && mount --bind /dev/null "$header"
    done
    cmake -S . -B "$2" -DZK_WERROR=ON
    cmake --build "$2" -j"$3"
    grep -E "^ZK_BUILD_(TESTS|BENCH)" "$2/CMakeCache.txt"
    [ -x "$2/src/zarnkevot" ] && [ ! -e "$2/tests" ] && [ ! -e "$2/bench" ]
    "$2/src/zarnkevot" --version
' bare "$hidden" "$build" "$jobs"
echo "bare build: the game built without the test packages"
