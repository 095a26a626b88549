#!/usr/bin/env bash
# Runs every fuzz target built by scripts/sanitize.sh for a bounded time and
# fails on any finding (crash, sanitizer report, broken property, hang).
#   FUZZ_SECONDS  time per target, default 60
#   FUZZ_JOBS     targets run side by side, default: JOBS, or else the
#                 number of cores
# Findings are kept in build-asan/fuzz-findings/<target>/; a finding that has
# been mended belongs into fuzz/corpus/<target>/ and into a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
source scripts/common.sh
parallel=${FUZZ_JOBS:-$jobs}
source scripts/sanitizer-env.sh

targets=()
for f in build-asan/fuzz/fuzz_*; do
    if [ -f "$f" ] && [ -x "$f" ]; then targets+=("$f"); fi
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in build-asan/fuzz: run scripts/sanitize.sh first" >&2
    exit 1
fi

run_one() {
    local exe=$1 name corpus work findings
    name=$(basename "$exe")
    corpus=fuzz/corpus/${name#fuzz_}
    work=build-asan/fuzz-work/$name
    findings=build-asan/fuzz-findings/$name
    # The fuzzer adds what it learns to a scratch copy, never to the
    # repository's seeds.
    mkdir -p "$work" "$findings"
    cp -n "$corpus"/* "$work"/ 2>/dev/null || true
    if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$findings/" \
            "$work" >"$findings/log.txt" 2>&1; then
        echo "fuzz $name: ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$findings/log.txt" | grep -o '[0-9]*$') runs in ${seconds} s)"
    else
        echo "fuzz $name: FINDING, see $findings/" >&2
        tail -n 40 "$findings/log.txt" >&2
        return 1
    fi
}

failed=0
pids=()
for exe in "${targets[@]}"; do
    run_one "$exe" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do
    wait "$p" || failed=1
done
exit $failed
