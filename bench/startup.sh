#!/usr/bin/env bash
# Start-up with a million phrases: process start to the window shown with its list painted,
# and peak memory, by /usr/bin/time around bench/startup_probe; the baseline is the same
# list in a stock QListWidget. Then phrasecount-batch with the same file, process start to
# its first request and peak memory until then (bench/batch_startup_probe), beside the
# window. The median of a few runs each, as summary rows.
#   bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-3}
probe=$(cd "$build" && pwd)/bench/startup_probe
batch_probe=$(cd "$build" && pwd)/bench/batch_startup_probe
batch_program=$(cd "$build" && pwd)/phrasecount-batch
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$probe" --write "$dir/end.txt" 1000000
megabytes=$(( $(stat -c %s "$dir/end.txt") / 1048576 ))

# Prints "seconds kilobytes" of one run.
measure() {
    (cd "$dir" && QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$probe" "$@" 2>"$dir/time.txt" >/dev/null)
    awk -F': ' '/Elapsed/ { n = split($2, t, ":"); s = t[n] + (n > 1 ? 60 * t[n - 1] : 0) }
                /Maximum resident/ { kb = $2 } END { print s, kb }' "$dir/time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for mode in window list-widget; do
    args=()
    [[ $mode == window ]] || args=(--list-widget)
    for _ in $(seq "$runs"); do measure "${args[@]}"; done >"$dir/$mode.txt"
done
# phrasecount-batch with the same file: process start to its first request.
for _ in $(seq "$runs"); do "$batch_probe" "$batch_program" "$dir"; done >"$dir/batch.txt"
ws=$(cut -d' ' -f1 "$dir/window.txt" | median)
wk=$(cut -d' ' -f2 "$dir/window.txt" | median)
bs=$(cut -d' ' -f1 "$dir/list-widget.txt" | median)
bk=$(cut -d' ' -f2 "$dir/list-widget.txt" | median)
row() { printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"${PHRASECOUNT_BENCH_SUMMARY:-/dev/stdout}"; }
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "met" : "MISSED") }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
# Against the stock list measured in the same run, since this machine's times move by half
# from run to run.
row "start-up, 1,000,000 phrases ($megabytes MB), to window shown" "$ws s" "$bs s (QListWidget)" \
    "$(ratio "$ws" "$bs")" "<= 0.15x" "$(verdict "$ws" "$(awk -v b="$bs" 'BEGIN { print b * 0.15 }')")"
row "start-up, 1,000,000 phrases, peak RSS" "$((wk / 1024)) MB" "$((bk / 1024)) MB (QListWidget)" \
    "$(ratio "$wk" "$bk")" "<= 0.25x" "$(verdict "$wk" "$(awk -v b="$bk" 'BEGIN { print b * 0.25 }')")"
cs=$(cut -d' ' -f1 "$dir/batch.txt" | median)
ck=$(cut -d' ' -f2 "$dir/batch.txt" | median)
row "phrasecount-batch start-up, 1,000,000 phrases, to first request" "$cs s" "$ws s (window)" \
    "$(ratio "$cs" "$ws")" "<= 0.5x" "$(verdict "$cs" "$(awk -v w="$ws" 'BEGIN { print w / 2 }')")"
row "phrasecount-batch start-up, 1,000,000 phrases, peak RSS" "$((ck / 1024)) MB" \
    "$((wk / 1024)) MB (window)" "$(ratio "$ck" "$wk")" "<= 0.5x" "$(verdict "$ck" "$((wk / 2))")"
