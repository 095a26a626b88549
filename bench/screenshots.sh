#!/usr/bin/env bash
# Pictures of both windows on the demo catalogue, for anyone who wants to
# look at the layout: the main window after start-up and the viewer showing
# liesmich.txt.
#   bash bench/screenshots.sh [OUT_DIR] [BUILD_DIR]   (defaults: build/screenshots, build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${2:-build}")
mkdir -p "${1:-build/screenshots}"
out=$(readlink -f "${1:-build/screenshots}")
[ -x "$build/bench/screenshot" ] || { echo "missing $build/bench/screenshot: build first (scripts/build.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp demo/buchkart.dat demo/liesmich.txt "$work/"
mkdir -m 700 "$work/runtime"
(cd "$work" && XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
    "$build/bench/screenshot" "$out/hauptfenster.png" "$out/betrachter.png")
echo "written: $out/hauptfenster.png $out/betrachter.png"
