#!/bin/sh
# The install script's ways to apt-get, on a PATH of stubs: root runs it directly, a user
# through sudo, and a user without sudo is told in one line what root must install.
# Usage: install_deps_test.sh scripts/install-deps.sh
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A PATH holding only the stubs and the few real tools the script needs: no sudo on it.
stubs() {
    uid=$1
    dir="$work/bin-$uid"
    mkdir -p "$dir"
    for tool in grep env; do
        ln -sf "$(command -v "$tool")" "$dir/$tool"
    done
    printf '#!/bin/sh\necho %s\n' "$uid" >"$dir/id"
    # Nothing is installed.
    printf '#!/bin/sh\nexit 1\n' >"$dir/dpkg-query"
    printf '#!/bin/sh\necho "apt-get $* ${DEBIAN_FRONTEND:-}" >>"%s/calls"\n' "$work" >"$dir/apt-get"
    chmod +x "$dir/id" "$dir/dpkg-query" "$dir/apt-get"
    echo "$dir"
}

run() {
    rm -f "$work/calls"
    PATH=$1 /usr/bin/env -u DEBIAN_FRONTEND -u ZK_NO_INSTALL ${2:+ZK_NO_INSTALL=$2} \
        /bin/sh "$script" build >"$work/out" 2>"$work/err"
    status=$?
    calls=$(cat "$work/calls" 2>/dev/null)
}

# Root: apt-get itself, no sudo asked for.
run "$(stubs 0)"
[ "$status" -eq 0 ] || fail "root: status $status: $(cat "$work/err")"
expected="apt-get update 
apt-get install -y --no-install-recommends cmake make g++ noninteractive"
[ "$calls" = "$expected" ] || fail "root: apt-get calls were: $calls"

# A user without sudo: one line naming every package, nothing run.
run "$(stubs 1000)"
[ "$status" -eq 1 ] || fail "user without sudo: status $status"
[ -z "$calls" ] || fail "user without sudo: apt-get ran: $calls"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "user without sudo: not one line: $(cat "$work/err")"
grep -q "as root: cmake make g++$" "$work/err" || fail "user without sudo: $(cat "$work/err")"

# A user with sudo: apt-get through it.
dir=$(stubs 1001)
printf '#!/bin/sh\necho "sudo" >>"%s/calls"\nexec "$@"\n' "$work" >"$dir/sudo"
chmod +x "$dir/sudo"
run "$dir"
[ "$status" -eq 0 ] || fail "user with sudo: status $status: $(cat "$work/err")"
expected="sudo
apt-get update 
sudo
apt-get install -y --no-install-recommends cmake make g++ noninteractive"
[ "$calls" = "$expected" ] || fail "user with sudo: calls were: $calls"

# Asked not to install: nothing run, what is missing named, and the caller goes on.
run "$(stubs 0)" 1
[ "$status" -eq 0 ] || fail "not installing: status $status"
[ -z "$calls" ] || fail "not installing: apt-get ran: $calls"
grep -q "missing: cmake make g++$" "$work/err" || fail "not installing: $(cat "$work/err")"

[ "$failures" -eq 0 ] && echo "install-deps.sh: all paths as expected"
exit "$failures"
