#!/bin/sh
# Builds the browser version into build-web/site/ with Debian's emscripten.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
# The page's modules and the signalling library are bundled with esbuild: npm's packages of
# package-lock.json, which the web set installs.
# Debian's emscripten runs its JavaScript optimiser with node, which needs Debian's acorn.
NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export NODE_PATH
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DZK_WERROR=ON >/dev/null
cmake --build build-web -j"${ZK_JOBS:-$(nproc)}"
