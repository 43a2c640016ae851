#!/usr/bin/env bash
# Runs the native build's tool_tests with CHROMASTRANDER_TOOL_COMMAND as the
# environment gives it (the Windows tool under Wine). Exits 77 (skipped)
# when that build has not made them.
# Usage: run_native_tool_tests.sh TOOL_TESTS [GTEST ARGUMENT...]
set -euo pipefail
tests=$1
shift
if [ ! -x "$tests" ]; then
    echo "no $tests: build the native preset first"
    exit 77
fi
exec "$tests" --gtest_brief=1 "$@"
