#!/usr/bin/env bash
# The everyday check on a developer's machine that has the packages
# already: builds build/ (scripts/build.sh) and runs every test there, as
# the user who calls it, without root and without apt. Arguments go to
# ctest ("-R tst_sort" runs one test). What needs root skips or runs as the
# caller: the printing round trip skips, and the file tests run as that
# user. The full run stays scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
