#!/usr/bin/env bash
# Closing the window during a run on a real X server: the run goes on to its last phrase
# and the program ends when it returns, with the session bus working, absent, and
# stopped (a daemon that accepts connections and never answers them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
source "$root/tools/session.sh"

# Far beyond the one-second pause after the last phrase: only a program that does not end
# can take this long.
exit_bound_seconds=10
phrase_count=4

work=$(mktemp -d)
bus_pid=
cleanup() {
    # A stopped daemon must be woken to die of the signals sent to it.
    [[ -n $bus_pid ]] && kill -CONT "$bus_pid" 2>/dev/null
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
# The runs' journals go to the test's folder.
export XDG_STATE_HOME="$work/state"

# start_session_bus: a private session bus; sets BUS_ADDRESS and bus_pid.
start_session_bus() {
    local out=$work/bus-address
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$out" 2>/dev/null &
    bus_pid=$!
    session_pids+=("$bus_pid")
    for _ in $(seq 100); do
        [[ -s $out ]] && break
        sleep 0.1
    done
    BUS_ADDRESS=$(head -n 1 "$out")
    [[ -n $BUS_ADDRESS ]] || fail "the session bus did not start"
}

# now_ms: milliseconds on a clock that only goes forward.
now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# close_during_run CASE [ENV...]: starts the program with the given environment, presses
# Go, closes the window once the first request came and checks that the program ended,
# with status 0, soon after the last request.
close_during_run() {
    local case=$1 log=$work/$1.log app window last_request status waited
    shift
    mkdir "$work/$case"
    printf 'alpha\r\nbravo\r\ncharlie\r\ndelta\r\n' >"$work/$case/end.txt"
    start_standin "$build" "$log"
    (cd "$work/$case" && exec env "$@" SEARCH_HOST="127.0.0.1:$STANDIN_PORT" "$build/phrasecount") &
    app=$!
    session_pids+=("$app")
    wait_for_window Form1 || fail "$case: no window"
    window=$(xdotool search --onlyvisible --name '^Form1$' | head -n 1)
    click_at $((439 + 97 / 2)) $((8 + 65 / 2))
    wait_for_requests "$log" 1 30 || fail "$case: the run did not start"
    "$build/tools/phrasecount-close-window" "$window" || fail "$case: the close was not sent"
    wait_for_requests "$log" "$phrase_count" 30 || fail "$case: the run did not go on to its end"
    last_request=$(now_ms)
    while kill -0 "$app" 2>/dev/null && (($(now_ms) - last_request < exit_bound_seconds * 1000)); do
        sleep 0.1
    done
    waited=$(($(now_ms) - last_request))
    kill -0 "$app" 2>/dev/null &&
        fail "$case: still running ${exit_bound_seconds} s after the last request"
    status=0
    wait "$app" || status=$?
    [[ $status -eq 0 ]] || fail "$case: the program ended with status $status"
    # Else the next case's search could find this window, still on the screen.
    wait_for_no_window Form1 || fail "$case: the window outlived the program"
    [[ $(request_lines "$log" | wc -l) -eq $phrase_count ]] ||
        fail "$case: requests after the window was closed"
    echo "PASS: $case: the program ended ${waited} ms after the last request"
}

start_virtual_display
start_session_bus

close_during_run "bus-working" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS"
close_during_run "bus-absent" -u DBUS_SESSION_BUS_ADDRESS
kill -STOP "$bus_pid"
close_during_run "bus-stopped" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS"
