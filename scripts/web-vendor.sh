#!/bin/sh
# Usage: scripts/web-vendor.sh SITE
# Bundles the signalling library network play meets through (npm's Trystero, its MQTT way of
# meeting) into one ES module, SITE/trystero.js: a browser cannot resolve the library's bare
# imports, and the page imports it by relative path only when someone asks to play over the
# network. npm installs the page's packages first when they are missing (the bundler and the
# library; and the local broker network play's tests start, npm's aedes over ws).
set -eu
cd "$(dirname "$0")/.."
site="$1"
for package in esbuild @trystero-p2p/mqtt aedes ws; do
    if [ ! -d "node_modules/$package" ]; then
        npm install --no-save
        break
    fi
done
echo 'export { defaultRelayUrls, joinRoom, selfId } from "@trystero-p2p/mqtt";' |
    node_modules/.bin/esbuild --bundle --format=esm --platform=browser --target=es2022 \
        --minify --legal-comments=eof --log-level=warning --outfile="$site/trystero.js"
