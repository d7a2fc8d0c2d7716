#!/bin/sh
# Builds the browser version and plays it in headless Chromium; the round trip of a saved
# game through the terminal build uses build/src/zarnkevot when it is there.
set -eu
cd "$(dirname "$0")/.."
scripts/web-build.sh
node --test tests/web/
# Debian's python3, which has selenium, whatever python3 comes first on PATH.
/usr/bin/python3 -m unittest discover -s tests/web -v
