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
# The one journal under a state folder (beside it, the run's records).
journal_of() {
    local files=("$1"/phrasecount/runs/*.txt)
    [[ ${#files[@]} -eq 1 && -f ${files[0]} ]] || fail "not one journal in $1: ${files[*]}"
    echo "${files[0]}"
}
# start_run FOLDER STATE: the program in FOLDER with its journals under STATE, Go pressed.
# A script's background job starts with SIGINT ignored; the program gets the signals as a
# user's terminal or session would send them.
start_run() {
    # The window of the run before may still be on the screen, where the search would find it.
    wait_for_no_window Form1 || fail "a window outlived its program"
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
    # The run's records beside it: one a line, the records of the lines logged (the last
    # line's record may not have followed it before the signal).
    records=${journal%.txt}.jsonl
    kept=$(grep -c '' "$records" 2>/dev/null || true)
    ((kept >= lines - 1 && kept <= lines)) ||
        fail "after SIG$signal the records beside the journal are $kept for its $lines lines"
    /usr/bin/python3 -c 'import json, sys
for n, line in enumerate(open(sys.argv[1], encoding="utf-8"), 1):
    assert json.loads(line)["index"] == n' "$records" ||
        fail "after SIG$signal the records beside the journal are not whole"
    echo "PASS: SIG$signal ends the program at once; the journal holds its $lines lines, and its records are beside it"
done

# A file-size limit (`ulimit -f 1`: 1024 bytes) that a journal line crosses: the write fails
# instead of the program dying of SIGXFSZ, the part of the line written is taken back, the
# failure is said once on standard error, and the run goes on.
mkdir "$work/limited"
# Lines of some 330 bytes, so that the limit falls inside the fourth.
for ((i = 1; i <= 8; i++)); do printf 'p%d%0300d\r\n' "$i" 0; done >"$work/limited/end.txt"
state="$work/state-limited"
before=$(requests)
wait_for_no_window Form1 || fail "a window outlived its program"
(cd "$work/limited" && ulimit -f 1 && XDG_STATE_HOME=$state \
    exec env --default-signal=INT,TERM,HUP,XFSZ "$build/phrasecount" 2>"$work/limited.err") &
app=$!
session_pids+=("$app")
wait_for_window Form1 || fail "no window under a file-size limit"
click_at $((439 + 97 / 2)) $((8 + 65 / 2))
wait_for_requests "$work/requests.log" $((before + 6)) 30 ||
    fail "the run under a file-size limit stopped after $(($(requests) - before)) requests"
kill -0 "$app" 2>/dev/null || {
    status=0
    wait "$app" 2>/dev/null || status=$?
    fail "the program died under a file-size limit, status $status"
}
kill "$app"
wait "$app" 2>/dev/null || true
journal=$(journal_of "$state")
size=$(stat -c %s "$journal")
((size > 0 && size <= 1024)) || fail "the limited journal holds $size bytes"
[[ $(tail -c 2 "$journal" | od -An -tx1 | tr -d ' \n') == 0d0a ]] ||
    fail "the limited journal ends inside a line: $(tail -c 20 "$journal" | od -c)"
[[ $(LC_ALL=C grep -acv $'^p[1-8]0\\{300\\}:.*\r$' "$journal" || true) -eq 0 ]] ||
    fail "the limited journal is not whole lines: $(od -c "$journal" | tail -5)"
# Once for the journal, and once for the run's records beside it, which meet the same limit.
[[ $(grep -c "cannot write the run's journal" "$work/limited.err" || true) -eq 1 &&
    $(grep -c "Cannot write the run's records" "$work/limited.err" || true) -eq 1 &&
    $(grep -c 'File too large' "$work/limited.err" || true) -eq 2 ]] ||
    fail "the failure was not said once: $(cat "$work/limited.err")"
echo "PASS: under a file-size limit the run goes on; the journal keeps $(grep -c '' "$journal") whole lines"
