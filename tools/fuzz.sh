#!/usr/bin/env bash
# Runs every fuzzer for a bounded time. New crash inputs land in tests/fuzz/corpus/<name>/
# as crash-*; keep them there as regression cases once the fault is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-60}
status=0
for fuzzer in "$build"/tests/fuzz/*_fuzz; do
    name=$(basename "$fuzzer")
    corpus="$root/tests/fuzz/corpus/$name"
    scratch=$(mktemp -d)
    mkdir -p "$corpus"
    echo "== $name for ${seconds}s"
    if ! "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$corpus/" -print_final_stats=1 "$scratch" "$corpus" 2>"$scratch.log"; then
        status=1
        tail -n 40 "$scratch.log"
    else
        grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+.*DONE' "$scratch.log" || true
    fi
    rm -rf "$scratch" "$scratch.log"
done
exit $status
