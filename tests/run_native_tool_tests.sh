#!/usr/bin/env bash
# Runs the native build's tool_tests with CHROMASTRANDER_TOOL_COMMAND as the
# environment gives it (the Windows tool under Wine), split in two halves
# (GoogleTest's shards) that run side by side: each test waits mostly on
# Wine starting the program. Exits 77 (skipped) when that build has not made
# them.
# Usage: run_native_tool_tests.sh TOOL_TESTS [GTEST ARGUMENT...]
set -euo pipefail
tests=$1
shift
if [ ! -x "$tests" ]; then
    echo "no $tests: build the native preset first"
    exit 77
fi
shards=2
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for ((shard = 0; shard < shards; shard++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
        "$tests" --gtest_brief=1 "$@" >"$logs/$shard" 2>&1 &
    pids+=($!)
done
status=0
for ((shard = 0; shard < shards; shard++)); do
    wait "${pids[$shard]}" || status=1
    echo "--- shard $((shard + 1)) of $shards"
    cat "$logs/$shard"
done
exit "$status"
