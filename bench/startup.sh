#!/usr/bin/env bash
# Start-up of the program with a full catalogue of 2000 books, measured as a
# whole process on a private Xvfb: time from start to the main window being
# mapped, and peak resident memory, against its floor: a bare Qt window of
# the same size with one line of text (and, for comparison, the empty one).
#   bash bench/startup.sh [RUNS] [BUILD_DIR]      (defaults: 20, build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=$(readlink -f "${2:-build}")
for exe in bibliothek bench/minimal_window bench/startup_probe bench/full_catalogue; do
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

# One start of each first, so both find the font cache and the libraries warm.
probe Quellborn-Bibliothek "$build/bibliothek" >/dev/null
probe minimal_window "$build/bench/minimal_window" >/dev/null

# Taken in turns, so that a slow spell of the machine hits all three alike.
: >"$work/prog" && : >"$work/mini" && : >"$work/text"
for _ in $(seq "$runs"); do
    probe Quellborn-Bibliothek "$build/bibliothek" >>"$work/prog"
    probe minimal_window "$build/bench/minimal_window" >>"$work/mini"
    probe minimal_window "$build/bench/minimal_window" --text >>"$work/text"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pm=$(cut -d' ' -f1 "$work/prog" | median)
mm=$(cut -d' ' -f1 "$work/mini" | median)
pr=$(cut -d' ' -f2 "$work/prog" | median)
mr=$(cut -d' ' -f2 "$work/mini" | median)
tm=$(cut -d' ' -f1 "$work/text" | median)
tr=$(cut -d' ' -f2 "$work/text" | median)
echo "start-up to the window being mapped, median of $runs runs, 2000 books, $(nproc) cores:"
printf '  bibliothek               %8.1f ms   peak RSS %7d kB\n' "$pm" "$pr"
# The floor: any Qt program that shows a line of text reads the system's
# font configuration and lists its fonts first; the empty window does not.
printf '  floor: one line of text  %8.1f ms   peak RSS %7d kB   (minimal_window --text)\n' "$tm" "$tr"
awk -v p="$pm" -v t="$tm" -v pr="$pr" -v tr="$tr" \
    'BEGIN { printf "  ratio to the floor       %8.2f      memory ratio %.2f   (goal: both at most 1.1)\n", p / t, pr / tr }'
printf '  the empty window         %8.1f ms   peak RSS %7d kB   (minimal_window, for comparison)\n' "$mm" "$mr"
