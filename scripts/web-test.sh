#!/bin/sh
# Builds the browser version and plays it in headless Chromium, then in headless Firefox ESR
# (tests/web/test_firefox.py, through Firefox's own remote protocol); the round trip of a
# saved game through the terminal build uses build/src/zarnkevot when it is there.
set -eu
cd "$(dirname "$0")/.."
scripts/web-build.sh
# Firefox ESR and the WebSocket client that speaks to it come with the test set.
scripts/install-deps.sh test
node --test tests/web/
# Debian's python3, which has selenium and websockets, whatever python3 comes first on PATH.
/usr/bin/python3 -m unittest discover -s tests/web -v
