#!/usr/bin/env bash
# Runs every benchmark program of the build and prints its table.
set -euo pipefail
build=${1:-build}
for program in "$build"/bench/*_bench; do
    echo "== $(basename "$program")"
    "$program" --benchmark_min_time=0.2
done
