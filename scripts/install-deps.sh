#!/bin/sh
# Usage: scripts/install-deps.sh SET...   (SET: build, test or web)
# Installs the Debian packages of the named sets that are missing: as root with apt-get, else
# through sudo; without sudo it names the packages for root to install.
set -eu

# What building the game needs.
build_set="
cmake
make
g++
"

# What the tests, benchmarks, fuzz targets, pictures and the package check need besides.
test_set="
clang
libclang-rt-dev
libgtest-dev
libgmock-dev
libbenchmark-dev
libvterm-dev
libncurses-dev
pkg-config
python3
tmux
dpkg-dev
lintian
mandoc
"

# What the browser build and its tests in headless Chromium need.
web_set="
cmake
make
emscripten
node-acorn
python3
chromium
chromium-driver
python3-selenium
"

[ "$#" -gt 0 ] || { echo "usage: scripts/install-deps.sh build|test|web..." >&2; exit 2; }
packages=""
for set in "$@"; do
    case "$set" in
        build) packages="$packages $build_set" ;;
        test) packages="$packages $test_set" ;;
        web) packages="$packages $web_set" ;;
        *) echo "install-deps.sh: unknown set '$set'" >&2; exit 2 ;;
    esac
done
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
# Root runs apt-get itself; Debian has no sudo unless someone installed it.
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "install-deps.sh: there is no sudo here, so install these packages as root:$missing" >&2
    exit 1
fi
$sudo apt-get update
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
