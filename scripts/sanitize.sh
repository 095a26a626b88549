#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang) into build-asan/, together with the
# fuzz targets, and runs the whole suite there. Any report fails the run:
# ASan and LSan end the test with an error, UBSan aborts. JOBS sets the
# number of parallel compiles and tests (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
# -O1 keeps the sanitized tests and the fuzzers reasonably fast while the
# stack traces stay readable; Debug keeps Qt's and our own assertions on.
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DFUZZ=ON -DBUILD_BENCHMARKS=OFF "${werror[@]}" >/dev/null
cmake --build build-asan -j "$jobs"

source scripts/sanitizer-env.sh
ctest --test-dir build-asan --output-on-failure -j "$jobs" "$@"
