#!/bin/sh
# Usage: tests/package/check_package.sh BUILD_DIR
# Builds the Debian package from a configured and built folder, lists it, and checks that it
# holds the game, its manual page and its copyright file, that the packaged game runs, that
# the manual page lints clean and that lintian finds no error. Prints lintian's findings.
set -eu
build="$(cd "$1" && pwd)"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

(cd "$build" && rm -f zarnkevot_*.deb && cpack -G DEB >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$build"/zarnkevot_*.deb)"
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Section\|Depends\|Maintainer\):/  \1:/p'
dpkg-deb --contents "$deb" | awk '{print "  " $1, $6}'

dpkg-deb --contents "$deb" | awk '{print $6}' >"$scratch/files"
for f in ./usr/games/zarnkevot ./usr/share/man/man6/zarnkevot.6.gz \
    ./usr/share/doc/zarnkevot/copyright ./usr/share/doc/zarnkevot/changelog.gz \
    ./usr/share/doc/zarnkevot/README.md; do
    grep -qx "$f" "$scratch/files" || fail "no $f in the package"
done
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "section is not games"
dpkg-deb --field "$deb" Depends | grep -q 'libc6' || fail "no library dependencies worked out"

dpkg-deb --extract "$deb" "$scratch/root"
[ "$("$scratch/root/usr/games/zarnkevot" --version)" = "zarnkevot 3.00" ] ||
    fail "the packaged game does not run"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$scratch/root/usr/share/doc/zarnkevot/copyright" || fail "copyright file not machine-readable"
gzip -dc "$scratch/root/usr/share/man/man6/zarnkevot.6.gz" >"$scratch/zarnkevot.6"
cmp -s "$scratch/zarnkevot.6" "$source_dir/docs/zarnkevot.6" || fail "manual page differs"
if command -v mandoc >/dev/null; then
    mandoc -T lint -W warning "$scratch/zarnkevot.6" || fail "mandoc finds fault with the manual page"
else
    [ -z "$(groff -mandoc -ww -z "$scratch/zarnkevot.6" 2>&1)" ] || fail "groff warns on the manual page"
fi

if command -v lintian >/dev/null; then
    lintian --display-info "$deb" >"$scratch/lintian" 2>&1 || true
    grep -v '^running with root privileges' "$scratch/lintian" | sed 's/^/  lintian: /'
    ! grep -q '^E: ' "$scratch/lintian" || fail "lintian reports errors"
    echo "package: lintian: $(grep -c '^E: ' "$scratch/lintian") errors, $(grep -c '^W: ' "$scratch/lintian") warnings"
fi
echo "package: ok"
