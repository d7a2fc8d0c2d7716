#!/bin/sh
# Builds the browser version and serves it at http://127.0.0.1:PORT/ (default 8000) until
# stopped with Ctrl+C.
set -eu
cd "$(dirname "$0")/.."
port="${1:-8000}"
scripts/web-build.sh
exec /usr/bin/python3 scripts/web_server.py build-web/site "$port"
