#!/usr/bin/env bash
# Configures and builds into build/ (the program ends up at build/bibliothek),
# warnings as errors (scripts/common.sh); further arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}" "$@" >/dev/null
cmake --build build -j "$jobs"
