#!/usr/bin/env bash
# Runs the benchmark suite (medians of 5 repetitions) and prints each
# command's time beside its floor, with the ratio and the two goals:
# under 16 ms, and within 3 times the floor where there is one.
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
XDG_RUNTIME_DIR="$work/runtime" "$exe" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_color=false "$@" >"$work/out.txt" 2>"$work/err.log" || { cat "$work/err.log" >&2; exit 1; }

echo "$(date +%F), $(nproc --all) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo
echo "| benchmark (2000 records) | median | floor | ratio |"
echo "|---|---:|---:|---:|"
# Times in ms; a row named X_Floor_Y is the floor of X.
awk '
    $1 ~ /_median$/ {
        name = $1; sub(/_median$/, "", name)
        unit = $3
        t = $2 / (unit == "ns" ? 1e6 : unit == "us" ? 1e3 : unit == "s" ? 1e-3 : 1)
        order[++n] = name; ms[name] = t
    }
    END {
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
