#!/usr/bin/env bash
# Runs every benchmark program of the build and the start-up measurement, then prints one
# table: each figure beside its baseline measured in the same run, their ratio and the
# target. The programs' own Google Benchmark output goes to out/bench/.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/out/bench
mkdir -p "$out"
export PHRASECOUNT_BENCH_SUMMARY=$out/summary.tsv
: >"$PHRASECOUNT_BENCH_SUMMARY"
export QT_QPA_PLATFORM=offscreen
# The runs the benchmarks make keep their journals in a folder of their own, removed after.
export XDG_STATE_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_STATE_HOME"' EXIT

run() {
    "$@" >>"$out/$name.txt" 2>&1 || {
        cat "$out/$name.txt" >&2
        exit 1
    }
}

for program in "$build"/bench/*_bench; do
    name=$(basename "$program")
    echo "== $name" >&2
    : >"$out/$name.txt"
    if [ "$name" = memory_bench ]; then
        # A process for each run: its peak must be its own.
        for one in $("$program" --benchmark_list_tests); do
            run "$program" --benchmark_filter="^$one\$"
        done
    else
        run "$program" --benchmark_min_time=0.2
    fi
done
echo "== start-up" >&2
"$here/bench/startup.sh" "$build"
echo "== report" >&2
"$here/bench/report.sh" "$build"

{
    echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(date -u +%Y-%m-%d)"
    echo
    echo "| measure | figure | baseline | ratio | target | |"
    echo "| --- | --- | --- | --- | --- | --- |"
    sed 's/\t/ | /g; s/^/| /; s/$/ |/' "$PHRASECOUNT_BENCH_SUMMARY"
} | tee "$out/table.md"
