#!/usr/bin/env bash
# Start-up of the program with a full catalogue of 2000 books, measured as a
# whole process on a private Xvfb: the time from start to the main window
# being mapped and to its first paint, and the peak resident memory. The map
# is set against its floor, a bare Qt window of the same size with one line
# of text (once as it is, once linked to the printing libraries the program
# needs); the first paint against the yardstick, the main window's controls
# with their texts and faces and nothing behind them.
#   bash bench/startup.sh [RUNS] [BUILD_DIR]      (defaults: 20, build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=$(readlink -f "${2:-build}")
for exe in bibliothek bench/minimal_window bench/minimal_window_printing bench/yardstick_window \
           bench/startup_probe bench/full_catalogue; do
    [ -x "$build/$exe" ] || { echo "missing $build/$exe: build first (scripts/build.sh)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh --tests)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
export DISPLAY=":$(head -1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A full catalogue: 2000 books, umlauts included, Windows-1252 with CR LF.
mkdir "$work/folder"
"$build/bench/full_catalogue" >"$work/folder/buchkart.dat"

probe() { (cd "$work/folder" && "$build/bench/startup_probe" "$@"); }
# name: the window title to wait for, and the command line
declare -A title=([prog]=Quellborn-Bibliothek [text]=minimal_window [print]=minimal_window
                  [yard]=yardstick_window [mini]=minimal_window)
declare -A command=([prog]="$build/bibliothek" [text]="$build/bench/minimal_window --text"
                    [print]="$build/bench/minimal_window_printing --text"
                    [yard]="$build/bench/yardstick_window" [mini]="$build/bench/minimal_window")
order=(prog text print yard mini)

# One start of each first, so all find the font cache and the libraries warm.
for n in "${order[@]}"; do
    # shellcheck disable=SC2086 # the command line is split on purpose
    probe "${title[$n]}" ${command[$n]} >/dev/null
    : >"$work/$n"
done
# Taken in turns, so that a slow spell of the machine hits all alike.
for _ in $(seq "$runs"); do
    for n in "${order[@]}"; do
        # shellcheck disable=SC2086
        probe "${title[$n]}" ${command[$n]} >>"$work/$n"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A map paint rss
for n in "${order[@]}"; do
    map[$n]=$(cut -d' ' -f1 "$work/$n" | median)
    paint[$n]=$(cut -d' ' -f2 "$work/$n" | median)
    rss[$n]=$(cut -d' ' -f3 "$work/$n" | median)
done
row() { printf '  %-44s %8.1f ms %8.1f ms %8d kB\n' "$1" "${map[$2]}" "${paint[$2]}" "${rss[$2]}"; }
ratio() { awk -v a="$2" -v b="$3" -v c="$4" -v d="$5" 'BEGIN { printf "  %-44s %8.2f    memory %.2f\n", "'"$1"'", a / b, c / d }'; }
echo "start-up, median of $runs runs, 2000 books, $(nproc) cores:"
printf '  %-44s %11s %11s %11s\n' "" "mapped" "painted" "peak RSS"
row "bibliothek" prog
# Any Qt program that shows a line of text reads the system's font
# configuration and lists its fonts first; the empty window does not.
row "floor: one line of text (minimal_window)" text
row "the floor with Qt printing and libcups" print
row "yardstick: the window's controls alone" yard
row "the empty window, for comparison" mini
echo "ratios:"
ratio "mapped, to the floor (goal 1.15)" "${map[prog]}" "${map[text]}" "${rss[prog]}" "${rss[text]}"
ratio "mapped, to the floor with the same libraries" "${map[prog]}" "${map[print]}" "${rss[prog]}" "${rss[print]}"
ratio "first paint, to the yardstick" "${paint[prog]}" "${paint[yard]}" "${rss[prog]}" "${rss[yard]}"
