#!/usr/bin/env bash
# The window on a real X server at device pixel ratio 1, 1.5 and 2: the window covers the
# ratio's pixels each way, and the screenshots show every control in its place, the text
# boxes' frames whole (at 1.5 some of their edges fall between device pixels) and at 2 the
# text drawn sharp (hidpi_shot_check). The shots stay in OUT for a person to look at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=${2:-$build/hidpi-shots}
source "$root/tools/session.sh"

work=$(mktemp -d)
trap 'session_cleanup; rm -rf "$work"' EXIT
mkdir -p "$out"
IFS=x read -r client_width client_height < <("$build/tests/hidpi_shot_check" --client-size)
# Large enough for the window at ratio 2 (1376x1214).
start_virtual_display 1600x1280x24
# settle_shot OUTPUT: waits (for a minute at most) until a screenshot differs from the empty
# screen, that is until the window's first frame is on it, then lets the frame settle for a
# second and takes the shot.
settle_shot() {
    local _
    for _ in $(seq 120); do
        "$build/tools/phrasecount-screenshot" "$1" || return 1
        if ! cmp -s "$1" "$work/empty.png"; then
            sleep 1
            "$build/tools/phrasecount-screenshot" "$1"
            return
        fi
        sleep 0.5
    done
    return 1
}
"$build/tools/phrasecount-screenshot" "$work/empty.png" || fail "no screenshot of the empty screen"
printf '\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9\r\nab c\r\n' >"$work/end.txt"

for ratio in 1 1.5 2; do
    (cd "$work" && QT_SCREEN_SCALE_FACTORS=$ratio exec "$build/phrasecount") &
    app=$!
    session_pids+=("$app")
    wait_for_window Form1 || fail "no window at ratio $ratio"
    window=$(xdotool search --onlyvisible --name '^Form1$' | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # Qt rounds a window's size in device pixels to the nearest.
    size=$(awk -v w="$client_width" -v h="$client_height" -v r="$ratio" \
        'BEGIN { printf "%dx%d", int(w * r + 0.5), int(h * r + 0.5) }')
    [[ "${WIDTH}x${HEIGHT}" == "$size" ]] ||
        fail "at ratio $ratio the window is ${WIDTH}x${HEIGHT} pixels"
    # The window is mapped before its first frame is drawn, and a loaded machine may take
    # a while to draw it.
    settle_shot "$out/window-at-$ratio.png" || fail "no settled screenshot at ratio $ratio"
    kill "$app"
    wait "$app" 2>/dev/null || true
    # Else the next ratio's search could find this window, still on the screen.
    wait_for_no_window Form1 || fail "the window at ratio $ratio outlived its program"
    echo "PASS: at ratio $ratio the window is ${WIDTH}x${HEIGHT} pixels"
done

"$build/tests/hidpi_shot_check" "$out/window-at-1.png" "$out/window-at-1.5.png" \
    "$out/window-at-2.png" ||
    fail "the screenshots in $out do not show the same layout at every density"
echo "PASS: the layout and the frames hold at every ratio and the text is sharp at ratio 2"
