#!/bin/sh
# Builds the browser version into build-web/site/ with Debian's emscripten.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
# Debian's emscripten runs its JavaScript optimiser with node, which needs Debian's acorn.
NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export NODE_PATH
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DZK_WERROR=ON >/dev/null
cmake --build build-web -j"${ZK_JOBS:-6}"
scripts/web-vendor.sh build-web/site
