#!/usr/bin/env bash
# Runs the benchmark suite five times and prints each command's median time
# beside its floor's, with the ratio, one table for each catalogue, marking
# what misses the goal: one frame (16 ms) on plausible data, 100 ms at the
# longest fields. Each run measures every
# benchmark once, right before its floor, so that what the machine does
# meanwhile weighs on both alike.
#   bash bench/report.sh [BUILD_DIR] [extra benchmark options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${1:-build}")
shift || true
exe="$build/bench/bench_bibliothek"
[ -x "$exe" ] || { echo "missing $exe: build first (scripts/build.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
for run in 1 2 3 4 5; do
    XDG_RUNTIME_DIR="$work/runtime" "$exe" --benchmark_color=false "$@" >>"$work/out.txt" 2>"$work/err.log" ||
        { cat "$work/err.log" >&2; exit 1; }
done

echo "$(date +%F), $(nproc --all) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
# Times in ms, the median of the five runs. A row named X_<catalogue> is a
# command on that catalogue, X_<catalogue>_Floor_Y its floor, and
# X_<catalogue>_Y a peer shown beside it. One table a catalogue; the goal
# is one frame (16 ms) on the first two, 100 ms on the longest fields.
awk '
    function median(name,    k, m, i, j, t, v) {
        m = runs[name]
        for (i = 1; i <= m; i++) v[i] = t_[name, i]
        for (i = 2; i <= m; i++) {
            t = v[i]
            for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]
            v[j + 1] = t
        }
        return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
    }
    # The floor measured beside `name`, and the ratio to it, in the globals
    # floor and ratio (both empty where it has none).
    function floorOf(name,    j, f) {
        floor = ""; ratio = ""
        for (j = 1; j <= n; j++) {
            if (index(order[j], name "_Floor_") == 1) {
                f = ms[order[j]]
                floor = sprintf("%.3f ms (%s)", f, substr(order[j], length(name) + 8))
                ratio = sprintf("%.1f", ms[name] / f)
            }
        }
    }
    $1 ~ /^BM_/ && $3 ~ /^(ns|us|ms|s)$/ {
        name = $1
        unit = $3
        t = $2 / (unit == "ns" ? 1e6 : unit == "us" ? 1e3 : unit == "s" ? 1e-3 : 1)
        if (!(name in runs)) order[++n] = name
        t_[name, ++runs[name]] = t
    }
    END {
        for (i = 1; i <= n; i++) ms[order[i]] = median(order[i])
        split("Plain German Longest", sets, " ")
        title["Plain"] = "2000 plain records: short fields, distinct keys"
        title["German"] = "2000 plausible records: „ “ – and umlauts, authors with many books"
        title["Longest"] = "2000 records, every field 1675 characters (a 16 MB file)"
        goal["Plain"] = 16; goal["German"] = 16; goal["Longest"] = 100
        for (k = 1; k <= 3; k++) {
            s = sets[k]
            printf "\n| %s | median | floor | ratio |\n|---|---:|---:|---:|\n", title[s]
            for (i = 1; i <= n; i++) {
                name = order[i]
                if (name ~ /_Floor_/) continue
                at = index(name, "_" s)
                rest = substr(name, at + length(s) + 1)
                if (at == 0 || (rest != "" && substr(rest, 1, 1) != "_")) continue
                shown = substr(name, 4, at - 4) rest
                floorOf(name)
                over = rest == "" && ms[name] >= goal[s] ? sprintf(" (over %d ms)", goal[s]) : ""
                printf "| %s | %.3f ms%s | %s | %s |\n", shown, ms[name], over, floor, ratio
                done_[name] = 1
            }
        }
        # What is measured on data of its own (Ctrl+Z at 2000 books, the
        # viewer at the bounds of what it shows): one more table, the goal
        # one frame.
        printf "\n| other data: Ctrl+Z at 2000 books, Text ansehen at its bounds | median | floor | ratio |\n|---|---:|---:|---:|\n"
        for (i = 1; i <= n; i++) {
            name = order[i]
            if (name ~ /_Floor_/ || (name in done_)) continue
            plain = 1
            for (k = 1; k <= 3; k++) if (index(name, "_" sets[k])) plain = 0
            if (!plain) continue
            floorOf(name)
            over = ms[name] >= 16 ? " (over 16 ms)" : ""
            printf "| %s | %.3f ms%s | %s | %s |\n", substr(name, 4), ms[name], over, floor, ratio
        }
    }' "$work/out.txt"
