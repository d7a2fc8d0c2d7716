#!/bin/sh
# Builds the browser version, lints the page, runs its node tests and plays it in headless
# Chromium and in headless Firefox ESR (tests/web/test_firefox.py, through Firefox's own
# remote protocol); the round trip of a saved game through the terminal build uses
# build/src/zarnkevot when it is there.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/web-build.sh
node_modules/.bin/eslint web tests/web eslint.config.js
node --test tests/web/
# Debian's python3, which has selenium and websockets, whatever python3 comes first on PATH.
/usr/bin/python3 -m unittest discover -s tests/web -v
