#!/bin/sh
# Usage: scripts/test.sh
# Builds everything and runs every test: once as built in build/ (then builds and checks the
# Debian package where dpkg-deb is), once under ASan and UBSan in build-sanitize/, then the
# browser version in headless browsers, then each fuzz target for a few seconds when clang is
# there. Configure warnings are shown; its progress lines are not.
set -eu
cd "$(dirname "$0")/.."
[ "$#" -eq 0 ] || { sed -n '2,6s/^# \{0,1\}//p' "$0" >&2; exit 2; }
scripts/install-deps.sh build test
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_WERROR=ON -DZK_BUILD_TESTS=ON -DZK_BUILD_BENCH=ON --log-level=WARNING
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
if command -v dpkg-deb >/dev/null; then
    tests/package/check_package.sh build
fi

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_WERROR=ON -DZK_BUILD_TESTS=ON -DZK_SANITIZE=ON -DZK_BUILD_BENCH=OFF -DZK_BUILD_FUZZ=OFF --log-level=WARNING
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# The browser version, played in headless Chromium.
scripts/web-test.sh

if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null; then
    scripts/fuzz.sh 5
fi
