#!/bin/sh
# Usage: scripts/screenshots.sh [FOLDER]
# Writes the README's pictures as PNG into FOLDER, docs/ by default: the terminal build played
# in a pseudo-terminal (title, help, a DA JUE beam, a QUAN hit, the result screen), each grid
# drawn from the glyph sheet the page draws from; then the browser page itself at 1280 x 800
# in headless Chromium (page-title, page-da-jue, page-entry, page-help).
set -eu
cd "$(dirname "$0")/.."
out="${1:-docs}"
scripts/install-deps.sh build test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_WERROR=ON -DZK_BUILD_TESTS=ON -DZK_BUILD_BENCH=ON --log-level=WARNING
cmake --build build --target zarnkevot screenshots -j"${ZK_JOBS:-$(nproc)}"
build/tests/e2e/screenshots build/src/zarnkevot "$out" build/glyphs/unifont-cp437.png
scripts/web-build.sh
# Debian's python3, which has selenium, whatever python3 comes first on PATH.
/usr/bin/python3 tests/web/page_pictures.py "$out"
