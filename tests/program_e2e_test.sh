#!/usr/bin/env bash
# The built program on a real X server: start it in a folder with an end.txt, press Go
# with the pointer and check what the stand-in search service received; then the error
# boxes of a missing end.txt and of a refused SEARCH_HOST, answered with the keyboard.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
source "$root/tools/session.sh"

work=$(mktemp -d)
trap 'session_cleanup; rm -rf "$work"' EXIT
# Ends a program and waits until its window is gone, so the next search cannot find it.
end_program() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    windows_gone
}
# Waits until the ended program's window and box are off the screen.
windows_gone() {
    wait_for_no_window Form1 || fail "a window outlived its program"
    wait_for_no_window phrasecount || fail "an error box outlived its program"
}
# Answers the error box (its caption is the program's name) with Enter.
answer_error_box() {
    wait_for_window phrasecount || fail "no error box"
    xdotool search --onlyvisible --name '^Form1$' >/dev/null && fail "the window came before the box"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^phrasecount$' | head -n 1)" \
        key Return
}

start_standin "$build" "$work/requests.log"
export SEARCH_HOST="127.0.0.1:$STANDIN_PORT"
# The runs' journals go to the test's folder.
export XDG_STATE_HOME="$work/state"
start_virtual_display

# A run from the Go button.
mkdir "$work/run"
printf '\xCD\xAC\xB3\xF0\r\nab c\r\n' >"$work/run/end.txt"
(cd "$work/run" && exec "$build/phrasecount") &
app=$!
session_pids+=("$app")
wait_for_window Form1
click_at $((439 + 97 / 2)) $((8 + 65 / 2))
wait_for_requests "$work/requests.log" 2 30 || fail "fewer than 2 requests"
prefix="GET /s?bs=%22%CD%B7%B3%EF%B5%CD%BF%AA%22&f=8&wd="
expected=("$prefix%CD%AC%B3%F0 HTTP/1.1" "$prefix%61%62%20%63 HTTP/1.1")
mapfile -t got < <(request_lines "$work/requests.log")
for i in 0 1; do
    [[ ${got[$i]} == "${expected[$i]}" ]] ||
        fail "request $((i + 1)) was '${got[$i]}', expected '${expected[$i]}'"
done
end_program "$app"
echo "PASS: the program sent both requests in list order"

# No end.txt: the box first, then the window with an empty list.
mkdir "$work/empty"
(cd "$work/empty" && exec "$build/phrasecount") &
app=$!
session_pids+=("$app")
answer_error_box
wait_for_window Form1 || fail "no window after the error box"
end_program "$app"
echo "PASS: a missing end.txt is reported before the window appears"

# A refused host: the box, then the program ends without a window.
(cd "$work/run" && SEARCH_HOST='bad host' exec "$build/phrasecount") &
app=$!
answer_error_box
status=0
wait "$app" || status=$?
[[ $status -eq 2 ]] || fail "a refused SEARCH_HOST ended the program with status $status"
windows_gone
echo "PASS: a refused SEARCH_HOST is reported and ends the program"

# A phrase file named on the command line takes the place of end.txt; the window carries
# the program's icon.
mkdir "$work/other"
printf 'zz\r\n' >"$work/other/list.txt"
before=$(request_lines "$work/requests.log" | wc -l)
(cd "$work/run" && exec "$build/phrasecount" "$work/other/list.txt") &
app=$!
session_pids+=("$app")
wait_for_window Form1
window=$(xdotool search --onlyvisible --name '^Form1$' | head -n 1)
# Read whole first: grep -q would stop reading the long icon data, and under pipefail the
# writer's SIGPIPE would fail the check.
icons=$(xprop -id "$window" _NET_WM_ICON)
grep -q 'Icon (48 x 48)' <<<"$icons" || fail "the window has no 48x48 icon"
click_at $((439 + 97 / 2)) $((8 + 65 / 2))
wait_for_requests "$work/requests.log" $((before + 1)) 30 || fail "no request"
mapfile -t got < <(request_lines "$work/requests.log")
[[ ${got[$before]} == "${prefix}%7A%7A HTTP/1.1" ]] ||
    fail "the phrase file argument was not looked up: '${got[$before]}'"
end_program "$app"
echo "PASS: a phrase file on the command line is loaded in place of end.txt; the window has its icon"

# A file that is not there, or a folder: the box of end.txt, then the window.
for file in "$work/other/missing.txt" "$work/other"; do
    (cd "$work/run" && exec "$build/phrasecount" "$file") &
    app=$!
    session_pids+=("$app")
    answer_error_box
    wait_for_window Form1 || fail "no window after the error box for $file"
    end_program "$app"
done
echo "PASS: a missing phrase file and a folder are reported as end.txt would be"

# Two files or an unknown option: the box, then the program ends without a window.
for arguments in "a.txt b.txt" "--fast" "-platform xcb"; do
    # shellcheck disable=SC2086
    (cd "$work/run" && exec "$build/phrasecount" $arguments) &
    app=$!
    answer_error_box
    status=0
    wait "$app" || status=$?
    [[ $status -eq 2 ]] || fail "'$arguments' ended the program with status $status"
    windows_gone
done
echo "PASS: a refused command line is reported and ends the program with status 2"

# Help needs no display.
help=$(DISPLAY= QT_QPA_PLATFORM= "$build/phrasecount" --help) || fail "--help failed"
grep -q 'FILE' <<<"$help" || fail "the help does not name FILE: $help"
echo "PASS: --help prints the usage"
