#!/usr/bin/env bash
# phrasecount-report's rows of `make bench`: the page of 1,000,000 records beside a pandas +
# matplotlib script drawing the same ranked and spread charts from the same JSONL (one run
# of each, back to back); for 100,000 records the page's size and headless Chromium's time
# to first paint beside a plain HTML table of the same rows.
#
#   report.sh BUILD    (rows go to $PHRASECOUNT_BENCH_SUMMARY, or standard output)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

row() { printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"${PHRASECOUNT_BENCH_SUMMARY:-/dev/stdout}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3fx", a / b }'; }
met() { awk -v a="$1" -v b="$2" -v goal="$3" 'BEGIN { print (a / b <= goal ? "met" : "MISSED") }'; }
seconds() {  # seconds COMMAND...: its wall-clock time
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}
megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1e6 }'; }

/usr/bin/python3 "$here/report_records.py" 1000000 "$work/million.jsonl"
ours=$(seconds "$build/phrasecount-report" -o "$work/million.html" "$work/million.jsonl")
theirs=$(seconds /usr/bin/python3 "$here/report_pandas.py" "$work/million.jsonl" "$work/million.svg")
row "phrasecount-report, 1,000,000 records to the page" "$ours s" \
    "$theirs s (pandas + matplotlib)" "$(ratio "$ours" "$theirs")" "<= 0.1x" \
    "$(met "$ours" "$theirs" 0.1)"
row "phrasecount-report, page of 1,000,000 records, size" "$(megabytes "$work/million.html") MB" \
    "$(megabytes "$work/million.jsonl") MB of JSONL" \
    "$(ratio "$(stat -c %s "$work/million.html")" "$(stat -c %s "$work/million.jsonl")")" - -

/usr/bin/python3 "$here/report_records.py" 100000 "$work/hundred.jsonl"
"$build/phrasecount-report" -o "$work/hundred.html" "$work/hundred.jsonl"
/usr/bin/python3 "$here/report_plain_table.py" "$work/hundred.jsonl" "$work/plain.html"
row "phrasecount-report, page of 100,000 records, size" "$(megabytes "$work/hundred.html") MB" \
    "$(megabytes "$work/plain.html") MB (plain HTML table)" \
    "$(ratio "$(stat -c %s "$work/hundred.html")" "$(stat -c %s "$work/plain.html")")" - -
times=$(/usr/bin/python3 "$here/report_first_paint.py" 3 "$work/hundred.html" "$work/plain.html")
read -r paint load plain_paint plain_load <<<"$(echo $times)"
row "phrasecount-report, 100,000 records, Chromium's first paint" "$paint ms" \
    "$plain_paint ms (plain HTML table)" "$(ratio "$paint" "$plain_paint")" - -
row "phrasecount-report, 100,000 records, Chromium's load event (table drawn)" "$load ms" \
    "$plain_load ms (plain HTML table)" "$(ratio "$load" "$plain_load")" - -
