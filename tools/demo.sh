#!/usr/bin/env bash
# Opens the window against the stand-in search service with sample phrases. Without a
# screen it runs under a virtual display, presses Go itself and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/tools/session.sh"

work=$(mktemp -d)
trap 'session_cleanup; rm -rf "$work"' EXIT
iconv -f UTF-8 -t GBK "$root/tools/demo/phrases.txt" >"$work/end.txt"
phrases=$(wc -l <"$work/end.txt")

start_standin "$build" "$work/requests.log"
export SEARCH_HOST="127.0.0.1:$STANDIN_PORT"
echo "stand-in search service on $SEARCH_HOST; phrases from $work/end.txt"

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    echo "press Go to look the phrases up; close the window to end the demo"
    (cd "$work" && "$build/phrasecount")
    exit 0
fi

start_virtual_display
(cd "$work" && exec "$build/phrasecount") &
app=$!
session_pids+=("$app")
wait_for_window Form1
click_at $((439 + 97 / 2)) $((8 + 65 / 2))
# Each phrase takes its fetch and a one-second pause.
wait_for_requests "$work/requests.log" "$phrases" $((phrases * 3 + 10)) ||
    echo "the run did not reach every phrase in time" >&2
sleep 1.5
mkdir -p "$root/out"
"$build/tools/phrasecount-screenshot" "$root/out/demo.png"
echo "requests the stand-in received: $(request_lines "$work/requests.log" | wc -l)"
echo "screenshot of the window after the run: $root/out/demo.png"
