#!/usr/bin/env bash
# Pictures of both windows, for anyone who wants to look at the layout: on
# the demo catalogue the main window after start-up and the viewer showing
# liesmich.txt; on a full catalogue of 2000 books, at scale 1 and 2, the main
# window showing the last book after "!" and the viewer showing the number
# list "Vergebene Buch-Nr."; at scale 2 also on a 1920 x 1080 screen; and
# both again in a dark palette ("-dunkel"), at scale 1 and on that screen.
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
# The offscreen platform's screen: 800 x 800 unless a file names another.
fullhd="offscreen:configfile=$PWD/tests/screens/1920x1080.json"
shoot() {
    local folder=$1 scale=$2 platform=$3
    shift 3
    (cd "$folder" && XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=$platform QT_SCALE_FACTOR=$scale \
        "$build/bench/screenshot" "$@")
}
shoot "$work/demo" 1 offscreen "$out/hauptfenster.png" "$out/betrachter.png"
shoot "$work/full" 1 offscreen --last "$out/hauptfenster-2000.png" "$out/betrachter-2000.png"
shoot "$work/full" 2 offscreen --last "$out/hauptfenster-2000-x2.png" "$out/betrachter-2000-x2.png"
shoot "$work/full" 2 "$fullhd" --last "$out/hauptfenster-2000-1920x1080-x2.png" "$out/betrachter-2000-1920x1080-x2.png"
shoot "$work/demo" 1 offscreen --dunkel "$out/hauptfenster-dunkel.png" "$out/betrachter-dunkel.png"
shoot "$work/full" 2 "$fullhd" --last --dunkel "$out/hauptfenster-2000-1920x1080-x2-dunkel.png" \
    "$out/betrachter-2000-1920x1080-x2-dunkel.png"
echo "written: $(cd "$out" && echo hauptfenster*.png betrachter*.png) in $out"
