# Shell helpers shared by the demo and the end-to-end test: a stand-in search service on
# loopback, a virtual display, and driving the window on it. Source it; it defines only
# functions. Everything started here is stopped by session_cleanup.

session_pids=()

# fail MESSAGE: ends a test script with the reason.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

session_cleanup() {
    local pid
    for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    session_pids=()
}

# start_standin BUILD LOGFILE [OPTION...]: starts the stand-in (with its own options, if
# any) and sets STANDIN_PORT.
start_standin() {
    local build=$1 log=$2 out
    out=$(mktemp)
    "$build/tools/phrasecount-standin" --port 0 --log "$log" "${@:3}" >"$out" &
    session_pids+=($!)
    for _ in $(seq 100); do
        STANDIN_PORT=$(head -n 1 "$out" | tr -dc 0-9)
        [[ -n $STANDIN_PORT ]] && break
        sleep 0.1
    done
    rm -f "$out"
    [[ -n $STANDIN_PORT ]] || { echo "the stand-in service did not start" >&2; return 1; }
}

# start_virtual_display [WIDTHxHEIGHTxDEPTH]: starts Xvfb on a free display and exports
# DISPLAY. The screen is 1024x768x24 unless given. By default the server resets whenever
# its last client leaves, as between two programs of a test, and on a loaded machine the
# next program could find it unreachable during the reset; it is told never to.
start_virtual_display() {
    local fifo number
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
    session_pids+=($!)
    read -r -t 20 number <"$fifo" || { rm -f "$fifo"; echo "Xvfb did not start" >&2; return 1; }
    rm -f "$fifo"
    export DISPLAY=":$number"
    export QT_QPA_PLATFORM=xcb
}

# wait_for_window TITLE: waits until a window of that exact title is mapped.
wait_for_window() {
    timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null
}

# wait_for_no_window TITLE: waits (30 seconds at most) until no window of that exact title
# is mapped. The X server takes a dead client's windows down only when it comes round to
# it, so a search right after the program's end can still find them.
wait_for_no_window() {
    local _
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# click_at X Y: a real pointer click at screen coordinates. With no window manager the
# main window's client area starts at the screen's top-left corner.
click_at() {
    xdotool mousemove --sync "$1" "$2" click 1
}

# request_lines LOG: the request line of every request the stand-in logged, in order.
request_lines() {
    grep -a '^GET ' "$1" | tr -d '\r' || true
}

# wait_for_requests LOG N SECONDS: waits until the stand-in has logged N requests.
wait_for_requests() {
    local log=$1 want=$2 seconds=$3 i
    for ((i = 0; i < seconds * 10; i++)); do
        [[ -f $log && $(request_lines "$log" | wc -l) -ge $want ]] && return 0
        sleep 0.1
    done
    return 1
}
