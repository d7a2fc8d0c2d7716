#!/bin/sh
# Usage: scripts/install-deps.sh SET...   (SET: build, test or web)
# Installs the Debian packages of the named sets that are missing: as root with apt-get, else
# through sudo; without sudo it names the packages for root to install. The test and web sets
# also bring the npm packages of package-lock.json into node_modules/ (npm ci), when they are
# not there as the lock says. With ZK_NO_INSTALL=1 it installs nothing and only names what
# is missing.
set -eu

# What building the game needs.
build_set="
cmake
make
g++
"

# What the tests, benchmarks, fuzz targets, pictures, the package check and the browser tests
# (headless Chromium and Firefox ESR, node's tests, the lint) need besides; the pictures are
# drawn from GNU Unifont, and Firefox ESR is driven through its own remote protocol. Network
# play is tested in a network of namespaces the tests make (iproute2), joined through VDE's
# switch and wirefilter, with Mosquitto as the signalling broker.
test_set="
iproute2
vde2
mosquitto
unifont
zlib1g-dev
firefox-esr
python3-websockets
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
chromium
chromium-driver
python3-selenium
nodejs
"

# What building the browser version and serving it need.
web_set="
cmake
make
emscripten
node-acorn
unifont
python3
"

[ "$#" -gt 0 ] || { echo "usage: scripts/install-deps.sh build|test|web..." >&2; exit 2; }
packages=""
npm=""
for set in "$@"; do
    case "$set" in
        build) packages="$packages $build_set" ;;
        test) packages="$packages $test_set"; npm=yes ;;
        web) packages="$packages $web_set"; npm=yes ;;
        *) echo "install-deps.sh: unknown set '$set'" >&2; exit 2 ;;
    esac
done
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
root="${0%/*}/.."  # no dirname: the script runs on a bare PATH too
# node_modules as the lock says: npm ci leaves a copy of the lock it installed.
stamp="$root/node_modules/.zk-installed-lock"
if [ -n "$npm" ] && cmp -s "$root/package-lock.json" "$stamp" 2>/dev/null; then
    npm=""
fi
if [ -n "$npm" ] && ! command -v npm >/dev/null; then
    missing="$missing npm"  # some builds of nodejs carry npm, Debian's has it apart
fi
if [ "${ZK_NO_INSTALL:-0}" = 1 ]; then
    [ -z "$missing" ] || echo "install-deps.sh: not installing (ZK_NO_INSTALL=1); missing:$missing" >&2
    [ -z "$npm" ] || echo "install-deps.sh: not installing (ZK_NO_INSTALL=1); node_modules is not as package-lock.json says" >&2
    exit 0
fi
# Root runs apt-get itself; Debian has no sudo unless someone installed it.
sudo=""
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
elif [ -n "$missing" ]; then
    echo "install-deps.sh: there is no sudo here, so install these packages as root:$missing" >&2
    exit 1
fi
if [ -n "$missing" ]; then
    $sudo apt-get update
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi
if [ -n "$npm" ]; then
    (cd "$root" && npm ci --no-fund --no-audit && cp package-lock.json "$stamp")
fi
