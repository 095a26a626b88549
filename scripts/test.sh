#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then makes the
# Debian package and tries it (install, menu start, removal); then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz
# target for FUZZ_SECONDS (default 60) each. The tests run on build/, built
# with the package's flags (scripts/ship-flags.sh), warnings as errors: the
# program they try is compiled as the one that ships. JOBS sets the number
# of parallel compiles and tests (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
source scripts/common.sh
source scripts/ship-flags.sh
bash scripts/build.sh "${ship_flags[@]}"
ctest --test-dir build --output-on-failure -j "$jobs"
bash scripts/package-test.sh
bash scripts/sanitize.sh
bash scripts/fuzz.sh
