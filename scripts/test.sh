#!/bin/sh
# Usage: scripts/test.sh [--quick] [--no-install]
# Builds everything and runs every test: once as built in build/ (then builds and checks the
# Debian package where dpkg-deb is), once under ASan and UBSan in build-sanitize/, the game
# built with the test packages hidden (as root), then the browser version in headless
# browsers, then each fuzz target for a few seconds when clang is there.
#   --quick       build/ and the tests that need no terminal, browser or long run (ctest
#                 without the e2e and soak labels), the page's node tests and its lint
#   --no-install  installs nothing (ZK_NO_INSTALL=1): what is missing is named, not fetched
# Jobs: ZK_JOBS (default: the machine's processors). Configure warnings are shown; its
# progress lines are not.
set -eu
cd "$(dirname "$0")/.."
quick=""
for argument in "$@"; do
    case "$argument" in
        --quick) quick=yes ;;
        --no-install) ZK_NO_INSTALL=1; export ZK_NO_INSTALL ;;
        *) sed -n '2,11s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
    esac
done
jobs="${ZK_JOBS:-$(nproc)}"
ZK_JOBS="$jobs"
export ZK_JOBS

node_suites() {
    if [ -x node_modules/.bin/eslint ]; then
        node_modules/.bin/eslint web tests/web eslint.config.js
    elif [ -n "${ZK_NO_INSTALL:-}" ]; then
        # A clean clone run without installing has no lint yet; the rest still runs.
        echo "test.sh: eslint is not installed (npm ci): the page's lint is skipped" >&2
    else
        node_modules/.bin/eslint web tests/web eslint.config.js
    fi
    node --test tests/web/
}

if [ -n "$quick" ]; then
    scripts/install-deps.sh build test
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_WERROR=ON -DZK_BUILD_TESTS=ON -DZK_BUILD_BENCH=ON --log-level=WARNING
    cmake --build build -j"$jobs"
    ctest --test-dir build --output-on-failure -j"$jobs" -LE '^(e2e|soak)$'
    node_suites
    exit 0
fi

scripts/install-deps.sh build test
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

# A machine with only a compiler and CMake builds the game: hide the test packages and see.
if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
    tests/program/bare_build.sh build-bare >/dev/null
    echo "bare build: the game builds without the test packages"
fi

# The browser version, played in headless Chromium and Firefox.
scripts/web-test.sh

if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null; then
    scripts/fuzz.sh 5
fi
