#!/usr/bin/env bash
# The built program on a real X server, and what outlives it: the run's journal after a run
# to the end, and after runs ended midway by SIGKILL, SIGTERM, SIGINT and SIGHUP, each of
# which must end the program at once and leave every line it logged in the journal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
source "$root/tools/session.sh"

work=$(mktemp -d)
trap 'session_cleanup; rm -rf "$work"' EXIT

start_standin "$build" "$work/requests.log"
export SEARCH_HOST="127.0.0.1:$STANDIN_PORT"
start_virtual_display
requests() { request_lines "$work/requests.log" | wc -l; }

# phrases N: a GBK phrase, then p2 ... pN, one per CR LF line.
phrases() {
    printf '\xCD\xAC\xB3\xF0\r\n'
    for ((i = 2; i <= $1; i++)); do printf 'p%d\r\n' "$i"; done
}
# The one journal under a state folder.
journal_of() {
    local files=("$1"/phrasecount/runs/*)
    [[ ${#files[@]} -eq 1 && -f ${files[0]} ]] || fail "not one journal in $1: ${files[*]}"
    echo "${files[0]}"
}
# start_run FOLDER STATE: the program in FOLDER with its journals under STATE, Go pressed.
# A script's background job starts with SIGINT ignored; the program gets the signals as a
# user's terminal or session would send them.
start_run() {
    (cd "$1" && XDG_STATE_HOME=$2 exec env --default-signal=INT,TERM,HUP "$build/phrasecount") &
    app=$!
    session_pids+=("$app")
    wait_for_window Form1 || fail "no window"
    click_at $((439 + 97 / 2)) $((8 + 65 / 2))
}

# A run to the end: the reference for the cut-short runs below.
reference_length=6
mkdir "$work/reference"
phrases $reference_length >"$work/reference/end.txt"
before=$(requests)
start_run "$work/reference" "$work/state-reference"
wait_for_requests "$work/requests.log" $((before + reference_length)) 30 ||
    fail "the reference run sent fewer than $reference_length requests"
for _ in $(seq 100); do
    journal=$(journal_of "$work/state-reference")
    [[ $(tr -cd '\n' <"$journal" | wc -c) -ge $reference_length ]] && break
    sleep 0.1
done
kill "$app"
wait "$app" 2>/dev/null || true
reference=$(journal_of "$work/state-reference")
[[ $(grep -c $'\r$' "$reference") -eq $reference_length ]] ||
    fail "the reference journal does not hold $reference_length CR LF lines: $(od -c "$reference" | head)"
[[ $(head -c 5 "$reference") == $'\xCD\xAC\xB3\xF0:' ]] || fail "the journal does not start with the GBK phrase"
[[ $(stat -c %a "$reference") == 600 && $(stat -c %a "$(dirname "$reference")") == 700 ]] ||
    fail "journal modes $(stat -c %a "$reference") and $(stat -c %a "$(dirname "$reference")")"
echo "PASS: a run to the end leaves its journal"

# The program is ended by SIGNAL while its run of 40 phrases (40 seconds) has 35 to go.
mkdir "$work/long"
phrases 40 >"$work/long/end.txt"
for signal in KILL TERM INT HUP; do
    state="$work/state-$signal"
    before=$(requests)
    start_run "$work/long" "$state"
    wait_for_requests "$work/requests.log" $((before + 4)) 30 || fail "the run did not start"
    # Request n goes out after line n-1 is logged and the run has passed its event step.
    sent_before=$(($(requests) - before))
    kill -s "$signal" "$app"
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app" 2>/dev/null && fail "SIG$signal did not end the program within 10 seconds"
    status=0
    wait "$app" 2>/dev/null || status=$?
    [[ $status -eq $((128 + $(kill -l "$signal"))) ]] ||
        fail "after SIG$signal the program ended with status $status"
    sent_after=$(($(requests) - before))
    journal=$(journal_of "$state")
    lines=$(grep -c '' "$journal" || true)
    ((lines >= sent_before - 1 && lines <= sent_after)) ||
        fail "after SIG$signal the journal holds $lines lines; $sent_before..$sent_after requests were sent"
    ((lines <= reference_length)) || fail "the run went on too long to compare ($lines lines)"
    cmp -s "$journal" <(head -n "$lines" "$reference") ||
        fail "after SIG$signal the journal is not the run's first $lines lines"
    echo "PASS: SIG$signal ends the program at once; the journal holds its $lines lines"
done
