#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the demo
# catalogue in build/demo (the samples in demo/ stay as they are).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
mkdir -p build/demo
for f in demo/*; do
    [ -e "build/demo/$(basename "$f")" ] || cp "$f" build/demo/
done
cd build/demo
exec ../bibliothek
