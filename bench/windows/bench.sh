#!/usr/bin/env bash
# The window's figures under Wine, on a virtual display (`make bench-windows`): the
# controls beside the stock ones (phrasecount-window-bench), then phrasecount.exe's
# start-up with 1,000,000 phrases in end.txt beside its start-up with one: process start to
# the window up, as phrasecount-probe sees it from inside Wine (it asks every 0.1 s, and
# each asking costs a Wine process start, so the figure is good to a few tenths of a second).
# The median of RUNS runs each. Prints; checks nothing.
#
#   bench/windows/bench.sh BUILD-WINDOWS [RUNS]
# with Wine's prefix as tools/wine_setup.sh makes it there.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
runs=${2:-3}
source "$root/tools/session.sh"
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
export LOCPATH=$build/locales LANG=en_US.UTF-8
work=$(mktemp -d)
trap 'session_cleanup; wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
start_virtual_display 1600x1000x24
wineserver -k 2>/dev/null || true

echo "== the controls under Wine, beside the stock ones"
wine "$build/phrasecount-window-bench.exe"

probe_out=$(echo "Z:$work/probe.out" | tr / '\\')
window_up() {
    wine "$build/phrasecount-probe.exe" "$probe_out" controls >/dev/null 2>&1 &&
        [[ $(wc -l <"$work/probe.out") -ge 6 ]]
}

# Milliseconds from starting phrasecount.exe in folder $1 to its window being up.
start_up() {
    local started app
    started=$(date +%s%N)
    (cd "$1" && exec wine "$build/phrasecount.exe") >/dev/null 2>&1 &
    app=$!
    until window_up; do sleep 0.1; done
    echo $((($(date +%s%N) - started) / 1000000))
    wine "$build/phrasecount-probe.exe" "$probe_out" close >/dev/null 2>&1
    wait "$app" || true
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

mkdir -p "$work/one" "$work/million"
printf 'phrase\r\n' >"$work/one/end.txt"
seq 1000000 | awk '{ printf "\xcd\xac\xb3\xf0%d\r\n", $1 }' >"$work/million/end.txt"
wine "$build/phrasecount-probe.exe" "$probe_out" controls >/dev/null 2>&1 || true  # Wine up
echo "== phrasecount.exe's start-up under Wine (median of $runs)"
for list in one million; do
    label="1 phrase"
    [[ $list == one ]] || label="1,000,000 phrases"
    for _ in $(seq "$runs"); do start_up "$work/$list"; done | median |
        xargs printf "end.txt of %s: window up after %s ms\n" "$label"
done
