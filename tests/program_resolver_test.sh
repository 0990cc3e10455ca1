#!/usr/bin/env bash
# Both built programs with a resolver that never answers (a name server that takes every
# query and answers none, 30 s and 3 tries for each), in a network and mount namespace of
# the test's own: phrasecount-batch stopped by SIGTERM and by SIGINT during the look-up
# ends at once, as after any stop; the window, STOP pressed and then closed during the
# look-up, ends within its two fetches' limits, the look-up of the next phrase not queued
# behind the first.
#
#   program_resolver_test.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)

if [[ -z ${PHRASECOUNT_PRIVATE_NETWORK:-} ]]; then
    if ! unshare --net --mount true 2>/dev/null; then
        echo "SKIP: no network and mount namespace can be made here (unshare)" >&2
        exit 77
    fi
    exec unshare --net --mount --fork env PHRASECOUNT_PRIVATE_NETWORK=1 "$0" "$@"
fi

source "$root/tools/session.sh"
work=$(mktemp -d)
trap 'session_cleanup; umount /etc/resolv.conf 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"

ip link set lo up
printf 'nameserver 127.0.0.1\noptions timeout:30 attempts:3\n' >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf
queries=$work/queries
python3 -c '
import socket, sys
server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.bind(("127.0.0.1", 53))
open(sys.argv[2], "w").close()
while True:
    server.recvfrom(4096)
    with open(sys.argv[1], "a") as log:
        log.write("query\n")
' "$queries" "$work/listening" &
session_pids+=($!)
for _ in $(seq 100); do
    [[ -e $work/listening ]] && break
    sleep 0.1
done
[[ -e $work/listening ]] || fail "the name server did not start"

# now_ms: milliseconds on a clock that only goes forward.
now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# wait_for_query SECONDS: waits until the name server has been asked.
wait_for_query() {
    local i
    for ((i = 0; i < $1 * 10; i++)); do
        [[ -s $queries ]] && return 0
        sleep 0.1
    done
    return 1
}

# wait_for_exit PID SECONDS: waits until the process has ended; sets WAITED (ms).
wait_for_exit() {
    local pid=$1 bound=$2 start
    start=$(now_ms)
    while kill -0 "$pid" 2>/dev/null && (($(now_ms) - start < bound * 1000)); do sleep 0.1; done
    WAITED=$(($(now_ms) - start))
    ! kill -0 "$pid" 2>/dev/null
}

printf 'alpha\r\nbravo\r\n' >"$work/list.txt"

# The batch: a stop during the look-up ends it as at any other time. Far beyond the tenth of
# a second a stop takes: only a program held by its resolver takes this long.
stop_bound_seconds=10
for signal in TERM INT; do
    rm -f "$queries"
    "$build/phrasecount-batch" --host silent.test "$work/list.txt" >"$work/out" 2>"$work/err" &
    batch=$!
    session_pids+=("$batch")
    wait_for_query 10 || fail "batch, SIG$signal: the name server was never asked"
    kill -"$signal" "$batch"
    wait_for_exit "$batch" "$stop_bound_seconds" ||
        fail "batch, SIG$signal: still running ${stop_bound_seconds} s after the signal"
    status=0
    wait "$batch" || status=$?
    expected=$([[ $signal == TERM ]] && echo 143 || echo 130)
    [[ $status -eq $expected ]] || fail "batch, SIG$signal: exit status $status, not $expected"
    [[ ! -s $work/out ]] || { cat -v "$work/out" "$work/err"; fail "batch, SIG$signal: a record of the phrase cut short"; }
    echo "PASS: batch, SIG$signal during the look-up: ended ${WAITED} ms after the signal"
done

# The window: STOP and the close, pressed during the first phrase's look-up, are taken when
# that fetch has failed at its look-up limit (15 s); the run ends after the second phrase,
# whose look-up has a limit of its own, and the program with it. The resolver alone would
# take three tries of 30 s for each.
close_bound_seconds=60
cp "$work/list.txt" "$work/end.txt"
rm -f "$queries"
start_virtual_display
(cd "$work" && exec env -u DBUS_SESSION_BUS_ADDRESS SEARCH_HOST=silent.test "$build/phrasecount") &
app=$!
session_pids+=("$app")
wait_for_window Form1 || fail "window: no window"
window=$(xdotool search --onlyvisible --name '^Form1$' | head -n 1)
click_at $((439 + 97 / 2)) $((8 + 65 / 2))
wait_for_query 10 || fail "window: the name server was never asked"
click_at $((544 + 89 / 2)) $((8 + 65 / 2))
"$build/tools/phrasecount-close-window" "$window" || fail "window: the close was not sent"
wait_for_exit "$app" "$close_bound_seconds" ||
    fail "window: still running ${close_bound_seconds} s after STOP and the close"
status=0
wait "$app" || status=$?
[[ $status -eq 0 ]] || fail "window: exit status $status"
journal=$(find "$work/state" -type f -name "*.txt" | head -n 1)
[[ -n $journal ]] || fail "window: no journal"
[[ $(tr -d '\r' <"$journal") == $'alpha:\nbravo:' ]] ||
    fail "window: the journal holds $(cat -v "$journal")"
echo "PASS: window, STOP and a close during the look-up: ended ${WAITED} ms after them"
