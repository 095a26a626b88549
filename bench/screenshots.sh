#!/usr/bin/env bash
# Pictures of both windows, for anyone who wants to look at the layout: on
# the demo catalogue the main window after start-up and the viewer showing
# liesmich.txt; on a full catalogue of 2000 books, at scale 1 and 2, the main
# window showing the last book after "!" and the viewer showing the number
# list "Vergebene Buch-Nr.".
#   bash bench/screenshots.sh [OUT_DIR] [BUILD_DIR]   (defaults: build/screenshots, build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${2:-build}")
mkdir -p "${1:-build/screenshots}"
out=$(readlink -f "${1:-build/screenshots}")
for exe in screenshot full_catalogue; do
    [ -x "$build/bench/$exe" ] || { echo "missing $build/bench/$exe: build first (scripts/build.sh)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime" "$work/demo" "$work/full"
cp demo/buchkart.dat demo/liesmich.txt "$work/demo/"
"$build/bench/full_catalogue" >"$work/full/buchkart.dat"
shoot() {
    local folder=$1 scale=$2
    shift 2
    (cd "$folder" && XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale \
        "$build/bench/screenshot" "$@")
}
shoot "$work/demo" 1 "$out/hauptfenster.png" "$out/betrachter.png"
shoot "$work/full" 1 --last "$out/hauptfenster-2000.png" "$out/betrachter-2000.png"
shoot "$work/full" 2 --last "$out/hauptfenster-2000-x2.png" "$out/betrachter-2000-x2.png"
echo "written: $(cd "$out" && echo hauptfenster*.png betrachter*.png) in $out"
