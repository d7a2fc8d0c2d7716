#!/bin/sh
# Installs what building and testing need on Debian, through sudo when not root.
set -eu
packages="cmake make g++ clang libclang-rt-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libncurses-dev pkg-config"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
