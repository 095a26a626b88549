#!/usr/bin/env bash
# Runs the benchmark suite five times and prints each command's median time
# beside its floor's, with the ratio and the two goals: under 16 ms, and
# within 3 times the floor where there is one. Each run measures every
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
echo
echo "| benchmark (2000 records) | median | floor | ratio |"
echo "|---|---:|---:|---:|"
# Times in ms, the median of the five runs; a row named X_Floor_Y is the
# floor of X.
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
    $1 ~ /^BM_/ && $3 ~ /^(ns|us|ms|s)$/ {
        name = $1
        unit = $3
        t = $2 / (unit == "ns" ? 1e6 : unit == "us" ? 1e3 : unit == "s" ? 1e-3 : 1)
        if (!(name in runs)) order[++n] = name
        t_[name, ++runs[name]] = t
    }
    END {
        for (i = 1; i <= n; i++) ms[order[i]] = median(order[i])
        for (i = 1; i <= n; i++) {
            name = order[i]
            if (name ~ /_Floor_/) continue
            floor = ""; ratio = ""
            for (j = 1; j <= n; j++) {
                if (index(order[j], name "_Floor_") == 1) {
                    f = ms[order[j]]
                    floor = sprintf("%.3f ms (%s)", f, substr(order[j], length(name) + 8))
                    ratio = sprintf("%.1f", ms[name] / f)
                }
            }
            printf "| %s | %.3f ms%s | %s | %s |\n", substr(name, 4), ms[name], (ms[name] >= 16 ? " (over 16 ms)" : ""), floor, ratio
        }
    }' "$work/out.txt"
