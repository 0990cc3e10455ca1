#!/usr/bin/env bash
# The built program on a real X server: start it in a folder with an end.txt, press Go
# with the pointer, and check what the stand-in search service received.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
source "$root/tools/session.sh"

work=$(mktemp -d)
trap 'session_cleanup; rm -rf "$work"' EXIT
printf '\xCD\xAC\xB3\xF0\r\nab c\r\n' >"$work/end.txt"

start_standin "$build" "$work/requests.log"
export SEARCH_HOST="127.0.0.1:$STANDIN_PORT"
start_virtual_display
(cd "$work" && exec "$build/phrasecount") &
session_pids+=($!)
wait_for_window Form1
click_at $((439 + 97 / 2)) $((8 + 65 / 2))
wait_for_requests "$work/requests.log" 2 30 || { echo "FAIL: fewer than 2 requests" >&2; exit 1; }

prefix="GET /s?bs=%22%CD%B7%B3%EF%B5%CD%BF%AA%22&f=8&wd="
expected=("$prefix%CD%AC%B3%F0 HTTP/1.1" "$prefix%61%62%20%63 HTTP/1.1")
mapfile -t got < <(request_lines "$work/requests.log")
for i in 0 1; do
    if [[ ${got[$i]} != "${expected[$i]}" ]]; then
        echo "FAIL: request $((i + 1)) was '${got[$i]}', expected '${expected[$i]}'" >&2
        exit 1
    fi
done
echo "PASS: the program sent both requests in list order"
