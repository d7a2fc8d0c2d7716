#!/bin/sh
# Usage: scripts/fuzz.sh SECONDS
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for SECONDS on a
# scratch copy of its seed corpus, so the committed corpus never grows. Prints one line per
# target and exits non-zero if any target crashed; the inputs that did are kept in
# build-fuzz/artifacts/<target>/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:?usage: scripts/fuzz.sh SECONDS}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZK_WERROR=ON -DZK_BUILD_FUZZ=ON \
    -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF --log-level=WARNING
cmake --build build-fuzz --target fuzz_targets -j"${ZK_JOBS:-$(nproc)}" >/dev/null

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT INT TERM
failed=0
for source in fuzz/*_fuzz.cpp; do
    target="$(basename "$source" .cpp)"
    corpus="$scratch/$target/corpus"
    artifacts="build-fuzz/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    cp fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    rm -f "$artifacts"/*
    status=0
    # A hang past 10 s, or a single allocation past 64 MB, counts as a crash as well.
    "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -malloc_limit_mb=64 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" >"$scratch/$target/log" 2>&1 || status=$?
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$target/log")"
    crashes="$(find "$artifacts" -type f | wc -l)"
    if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then
        crashes=1  # the run failed without leaving an input behind
    fi
    echo "fuzz $target: ${executions:-0} executions, $crashes crashes"
    if [ "$crashes" -ne 0 ]; then
        failed=1
        grep -E 'property broken|ERROR|runtime error' "$scratch/$target/log" | head -n 5 >&2 || true
        find "$artifacts" -type f >&2
    fi
done
exit "$failed"
