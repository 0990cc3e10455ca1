#!/bin/bash
# End-to-end tests of phrasecount.exe's window under Xvfb and Wine: real clicks (xdotool),
# the stand-in search service's raw requests, the log copied out through the clipboard
# byte for byte, the error box's text, STOP, closing during a run, Save Log As refused on
# the running journal, the phrase list's
# dragged thumb past 65,536 rows. Xvfb has no window manager, so the window is closed by a
# posted WM_CLOSE (phrasecount-probe).
#
#   window_test.sh EXE PROBE DEBIAN-BUILD LANG [SHOT_DIR]
# with WINEPREFIX and LOCPATH as tools/wine_setup.sh makes them.
#
# LANG is the locale Wine runs in: zh_CN.UTF-8 gives the ANSI code page 936, en_US.UTF-8
# gives 1252; GBK must show and travel right under both. With SHOT_DIR, screenshots of the
# window go there (the Debian build's phrasecount-screenshot takes them).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$1 probe=$2 build=$3 locale=$4 shots=${5:-}
source "$root/tools/session.sh"
prefix=$WINEPREFIX

work=$(mktemp -d)
failures=0
cleanup() {
    session_cleanup
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL [$locale] $*"; failures=$((failures + 1)); }
pass() { echo "ok   [$locale] $*"; }

start_virtual_display 1600x1400x24 || exit 1
export LANG=$locale
unset LC_ALL LC_CTYPE
[ -n "$shots" ] && mkdir -p "$shots"
wineserver -k 2>/dev/null  # a server started for another display would draw there
winpath() { echo "Z:$1" | tr / '\\'; }

# phrasecount.exe in folder $1, against the stand-in, with the rest as its arguments.
start_app() {
    (cd "$1" && SEARCH_HOST=127.0.0.1:${STANDIN_PORT:-1} exec wine "$exe" "${@:2}") >/dev/null 2>&1 &
    app=$!
    session_pids+=($app)
}

run_probe() { wine "$probe" "$(winpath "$work/probe.out")" "$1" >/dev/null 2>&1; }

# Waits up to $1 seconds for the command to succeed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.2
    done
}

window_up() { run_probe controls && [ "$(wc -l <"$work/probe.out")" -ge 6 ]; }
# The window is there and drawn (a click before it is mapped would be lost); its controls'
# places in $work/controls.
window_ready() { wait_for 60 window_up && sleep 1.5 && cp "$work/probe.out" "$work/controls"; }

# The n-th control in tab order (1: Go, 2: result pane, 3: phrase box, 4: phrase list,
# 5: log pane, 6: STOP): its centre, or its right edge's middle with "right".
click() {
    local line
    line=$(sed -n "${1}p" "$work/controls")
    set -- $line
    xdotool mousemove $(((${2} + ${4}) / 2)) $(((${3} + ${5}) / 2)) click 1
}

# Go, clicked again when the click was lost under load (no request within 10 s).
press_go() {
    local _
    for _ in 1 2 3; do
        click 1
        wait_for 10 at_least_requests "$1" 1 && return 0
    done
    return 1
}

# The n-th control's whole text copied out (select all, copy) into probe.out. A click or
# keys lost under load leave the clipboard empty or stale: the callers try again.
copy_pane() {
    click "$1"
    sleep 0.3
    xdotool key ctrl+a ctrl+c
    sleep 0.5
    run_probe clipboard && [ -s "$work/probe.out" ]
}

requests() { local n; n=$(grep -c "^GET " "$1" 2>/dev/null); echo "${n:-0}"; }
at_least_requests() { [ "$(requests "$1")" -ge "$2" ]; }
gone() { ! kill -0 "$app" 2>/dev/null; }

shot() {
    [ -n "$shots" ] && "$build/tools/phrasecount-screenshot" "$shots/window-$locale-$1.png" 2>/dev/null
}

journal_dir() { find "$prefix/drive_c/users" -type d -path '*phrasecount/runs' 2>/dev/null | head -1; }
newest_journal() { ls -t "$(journal_dir)"/*.txt 2>/dev/null | head -1; }

# --- Each program file carries what Explorer and the system read off it: version
# information, a manifest and an icon.
for program in "$exe" "$(dirname "$exe")/phrasecount-batch.exe"; do
    name=$(basename "$program")
    if wine "$probe" "$(winpath "$work/probe.out")" resources "$(winpath "$program")" >/dev/null 2>&1 &&
        [ "$(head -1 "$work/probe.out")" != "no version information" ] &&
        [ "$(tail -n +2 "$work/probe.out" | tr '\n' ' ')" = "manifest icon " ]; then
        pass "$name: \"$(head -1 "$work/probe.out")\", its manifest and icon"
    else
        fail "$name's resources: $(tr '\n' ' ' <"$work/probe.out" 2>/dev/null)"
    fi
done

# --- A run: GBK phrases (one ends in a byte that is not a whole character), Go, the raw
# requests, the log through the clipboard byte for byte.
folder=$work/go && mkdir -p "$folder"
printf '\xcd\xac\xb3\xf0\xb5\xd0\xe2\xe9\r\nabc\r\nab\x81\r\n\xd6\xd0\xce\xc4' >"$folder/end.txt"
start_standin "$build" "$work/go.requests"
start_app "$folder"
if window_ready; then
    shot start
    before=$(newest_journal)
    press_go "$work/go.requests"
    if wait_for 30 at_least_requests "$work/go.requests" 4; then
        expected=$work/go.expected
        : >"$expected"
        for wd in '%CD%AC%B3%F0%B5%D0%E2%E9' '%61%62%63' '%61%62%81' '%D6%D0%CE%C4'; do
            printf 'GET /s?bs=%%22%%CD%%B7%%B3%%EF%%B5%%CD%%BF%%AA%%22&f=8&wd=%s HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n' "$wd" "$STANDIN_PORT" >>"$expected"
        done
        # Cookie lines and the blank lines between requests aside, the requests as sent.
        if LC_ALL=C grep -av -e '^Cookie: ' -e $'^\r$' "$work/go.requests" | cmp -s - "$expected"; then
            pass "Go sends the four GBK phrases' requests, exactly"
        else
            fail "requests differ:"; cat -A "$work/go.requests" | head -20
        fi
        lines_logged() {
            local journal
            journal=$(newest_journal)
            [ -n "$journal" ] && [ "$journal" != "$before" ] && [ "$(grep -c $'\r$' "$journal")" -ge 4 ]
        }
        if wait_for 20 lines_logged; then
            sleep 1.5  # the pause after the last phrase
            shot after-run
            if wait_for 20 copy_pane 5; then
                { printf 'Memo1\r\n'; cat "$(newest_journal)"; } >"$work/log.expected"
                if cmp -s "$work/probe.out" "$work/log.expected" &&
                    LC_ALL=C grep -qa $'^ab\x81:' "$work/probe.out"; then
                    pass "the log copied through the clipboard is the journal's bytes, ab\\x81 kept"
                else
                    fail "clipboard differs from the log:"
                    cat -A "$work/probe.out" | head; echo "expected:"; cat -A "$work/log.expected" | head
                fi
            else
                fail "nothing on the clipboard"
            fi
            # Beside the journal, the run's records in the batch's JSON Lines; then the log
            # pane's menu saves them as a workbook, through the system's save dialog.
            records=$(newest_journal)
            records=${records%.txt}.jsonl
            if /usr/bin/python3 - "$records" "127.0.0.1:$STANDIN_PORT" <<'PY'
import json, sys
rows = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
assert [row["index"] for row in rows] == [1, 2, 3, 4], rows
assert rows[0]["phrase"] == "同仇敌忾" and rows[2]["phrase"] == "ab\\x81", rows
assert all(row["host"] == sys.argv[2] and row["outcome"] == "ok" for row in rows), rows
assert all(isinstance(row["count"], int) for row in rows), rows
PY
            then
                pass "the run's records are beside its journal, a count for each phrase"
            else
                fail "the run's records beside its journal: $(cat "$records" 2>/dev/null | head -2)"
            fi
            saved=$work/counts.xlsx
            save_counts() {
                click 5
                sleep 0.3
                set -- $(sed -n 5p "$work/controls")
                xdotool mousemove $(((${2} + ${4}) / 2)) $(((${3} + ${5}) / 2)) click 3
                sleep 1
                xdotool key n
                sleep 2
                xdotool type --delay 20 "$(winpath "$saved")"
                xdotool key Return
                wait_for 10 test -s "$saved"
            }
            if save_counts &&
                /usr/bin/python3 "$root/tests/sheet_cells.py" --as-is "$saved" >"$work/counts.cells" &&
                /usr/bin/python3 - "$work/counts.cells" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1], encoding="utf-8"))["sheets"][0]["rows"]
assert len(rows) == 5, rows
assert rows[1][1] == ["同仇敌忾", "s"] and rows[1][2][1] == "n" and rows[1][5][1] == "d", rows
PY
            then
                pass "Save Counts As saves the records as a workbook that reads back cell by cell"
            else
                shot save-counts
                fail "Save Counts As: $(head -c 300 "$work/counts.cells" 2>/dev/null)"
            fi
        else
            fail "the run's journal did not get its four lines"
        fi
    else
        fail "Go: only $(requests "$work/go.requests") of 4 requests"
    fi
    run_probe close
    wait_for 15 gone && pass "WM_CLOSE while idle ends the program" || fail "still running after WM_CLOSE"
else
    fail "no window"
fi

# --- STOP: a press during the run ends it a phrase or two later.
folder=$work/stop && mkdir -p "$folder"
for i in $(seq 20); do printf 'stop%d\r\n' "$i"; done >"$folder/end.txt"
start_standin "$build" "$work/stop.requests"
start_app "$folder"
if window_ready; then
    press_go "$work/stop.requests"
    # A click lost under load (the run goes on, a phrase a second) is sent again; the run
    # must end at most two phrases after the click that arrived.
    stopped=
    for _ in 1 2 3; do
        at_click=$(requests "$work/stop.requests")
        click 6
        sleep 4.5
        n=$(requests "$work/stop.requests")
        sleep 2.5
        if [ "$(requests "$work/stop.requests")" -eq "$n" ]; then stopped=yes; break; fi
    done
    if [ -n "$stopped" ] && [ $((n - at_click)) -le 2 ]; then
        pass "STOP ends the run $((n - at_click)) phrase(s) after the click, $n of 20 looked up"
    else
        fail "STOP: $n requests, $at_click at the click, stopped: ${stopped:-no}"
    fi
    run_probe close
    wait_for 15 gone || fail "still running after WM_CLOSE"
else
    fail "no window (STOP)"
fi

# --- Closing during a run: the run goes on to its end, then the program ends.
folder=$work/close && mkdir -p "$folder"
for i in $(seq 4); do printf 'close%d\r\n' "$i"; done >"$folder/end.txt"
start_standin "$build" "$work/close.requests"
start_app "$folder"
if window_ready; then
    press_go "$work/close.requests"
    run_probe close
    sleep 1
    if gone; then
        fail "closing during the run ended the program at once"
    elif wait_for 30 gone && [ "$(requests "$work/close.requests")" -eq 4 ]; then
        pass "closing during a run ends the program once the run has looked up all 4"
    else
        fail "close during a run: $(requests "$work/close.requests") requests, running: $(gone || echo yes)"
    fi
else
    fail "no window (close)"
fi

# --- Save Log As (Ctrl+S in the log pane) onto the journal of the run in progress: refused,
# saying why in the error box, and the journal goes on to hold every line of the run.
folder=$work/save && mkdir -p "$folder"
for i in $(seq 8); do printf 'save%d\r\n' "$i"; done >"$folder/end.txt"
start_standin "$build" "$work/save.requests"
start_app "$folder"
if window_ready; then
    before=$(newest_journal)
    press_go "$work/save.requests"
    journal_begun() {
        local j
        j=$(newest_journal)
        [ -n "$j" ] && [ "$j" != "$before" ] && [ -s "$j" ]
    }
    if wait_for 30 journal_begun; then
        journal=$(newest_journal)
        # The dialog's name field has the focus and a proposed name, which the journal's
        # replaces; Wine then asks whether to replace the file there.
        click 5
        sleep 0.3
        xdotool key ctrl+s
        sleep 2
        xdotool key End shift+Home
        # Its name on drive C:, as the system gives it (the short way to type it).
        xdotool type --delay 10 "C:$(echo "${journal#"$prefix/drive_c"}" | tr / '\\')"
        xdotool key Return
        sleep 1.5
        # Without a window manager the question gets no keyboard focus: the probe says yes.
        run_probe yes || fail "Save Log As onto the running journal: no question to replace it"
        if run_probe errorbox; then
            text=$(tail -n +2 "$work/probe.out")
            if [[ $text == *"\". It is the journal of the run in progress, which goes on writing to it"* ]]; then
                pass "Save Log As onto the running journal is refused, saying why"
            else
                fail "Save Log As onto the running journal: the box says '$text'"
            fi
        else
            fail "Save Log As onto the running journal: no error box"
        fi
        all_logged() { [ "$(grep -c $'\r$' "$journal" 2>/dev/null)" -ge 8 ]; }
        if wait_for 40 all_logged && LC_ALL=C grep -qa '^save8:' "$journal" &&
            ! LC_ALL=C grep -qa '^Memo1' "$journal"; then
            pass "the journal holds the run's 8 lines after the refused save"
        else
            fail "the journal after Save Log As:"; cat -A "$journal" | head -12
        fi
    else
        fail "Save Log As: the run's journal did not begin"
    fi
    run_probe close
    wait_for 30 gone || fail "still running after WM_CLOSE (save)"
else
    fail "no window (save)"
fi

# --- A runs folder that cannot be made (a file in its place): the run goes on through all
# its phrases, and the window tells of the lost journal in a box that holds nothing up.
local_data=$(find "$prefix/drive_c/users" -maxdepth 3 -type d -path '*/AppData/Local' ! -path '*/Public/*' | head -1)
runs=$local_data/phrasecount/runs
mkdir -p "$local_data/phrasecount"
[ -e "$runs" ] && mv "$runs" "$runs.kept"
echo "in the way" >"$runs"
folder=$work/journal && mkdir -p "$folder"
printf 'j1\r\nj2\r\nj3\r\n' >"$folder/end.txt"
start_standin "$build" "$work/journal.requests"
start_app "$folder"
if window_ready; then
    press_go "$work/journal.requests"
    if wait_for 30 at_least_requests "$work/journal.requests" 3; then
        pass "with no journal the run goes on through its 3 phrases"
    else
        fail "with no journal the run looked up $(requests "$work/journal.requests") of 3"
    fi
    sleep 1.5
    shot journal-notice
    if run_probe errorbox-now; then
        caption=$(head -1 "$work/probe.out")
        text=$(tail -n +2 "$work/probe.out")
        want="Cannot write the run's journal \"$(winpath "$runs" | sed 's|^Z:.*/drive_c|C:|; s|^Z:.*\\drive_c|C:|')"
        if [ "$caption" = phrasecount ] && [ "${text:0:${#want}}" = "$want" ] && [ "${text: -1}" = . ]; then
            pass "the window tells: \"$text\""
        else
            fail "journal notice: caption '$caption', text '$text', wanted '$want...'"
        fi
        ! run_probe errorbox-now || fail "a second notice after OK"
    else
        fail "no notice in the window for the lost journal"
    fi
    run_probe close
    wait_for 15 gone || fail "still running after WM_CLOSE (journal)"
else
    fail "no window (journal)"
fi
rm -f "$runs"
[ -e "$runs.kept" ] && mv "$runs.kept" "$runs"

# --- A missing end.txt: the error box with the full path, in Chinese characters under
# either code page, then the window; Go does nothing.
folder=$work/缺少的词表 && mkdir -p "$folder"
start_standin "$build" "$work/missing.requests"
start_app "$folder"
if run_probe errorbox; then
    caption=$(head -1 "$work/probe.out")
    text=$(tail -n +2 "$work/probe.out")
    want="Cannot open file \"$(winpath "$folder")\\end.txt\". "
    if [ "$caption" = phrasecount ] && [ "${text:0:${#want}}" = "$want" ] &&
        [ "${text: -1}" = . ] && [ "${text: -2:1}" != . ]; then
        pass "missing end.txt: \"$text\" in a box titled $caption"
    else
        fail "error box: caption '$caption', text '$text', wanted '$want<reason>.'"
    fi
    if window_ready; then
        shot missing-end-txt
        click 1
        sleep 3
        [ "$(requests "$work/missing.requests")" -eq 0 ] && pass "Go with an empty list fetches nothing" ||
            fail "Go with an empty list sent requests"
        run_probe close
        wait_for 15 gone || fail "still running after WM_CLOSE"
    else
        fail "no window after the error box"
    fi
else
    fail "no error box for a missing end.txt"
fi

# --- The list named on the command line in Chinese characters, under either code page: its
# phrases are in the list, and no error box comes.
folder=$work/argument && mkdir -p "$folder"
printf 'one\r\ntwo\r\nthree\r\n' >"$folder/词表.txt"
start_app "$folder" 词表.txt
if window_ready && run_probe count && [ "$(cat "$work/probe.out")" = 3 ] && ! run_probe errorbox-now; then
    pass "the list named 词表.txt on the command line is loaded"
else
    fail "the list named 词表.txt: $(cat "$work/probe.out") phrase(s)"
fi
run_probe close
wait_for 15 gone || fail "still running after WM_CLOSE (argument)"

# --- Names with characters GBK lacks, under either code page: a working folder named
# Björn whose end.txt is loaded, and a list named on the command line.
folder=$work/Björn && mkdir -p "$folder"
printf 'one\r\ntwo\r\nthree\r\n' >"$folder/end.txt"
cp "$folder/end.txt" "$folder/Liste_für_Söhne.txt"
for list in end.txt Liste_für_Söhne.txt; do
    if [ $list = end.txt ]; then start_app "$folder"; else start_app "$folder" "$list"; fi
    if window_ready && run_probe count && [ "$(cat "$work/probe.out")" = 3 ] && ! run_probe errorbox-now; then
        pass "in the folder Björn, $list is loaded"
    else
        fail "in the folder Björn, $list: $(cat "$work/probe.out") phrase(s)"
        run_probe errorbox-now && cat "$work/probe.out"
    fi
    run_probe close
    wait_for 15 gone || fail "still running after WM_CLOSE (Björn, $list)"
done

# --- The phrase list's thumb dragged to the bottom of 200,000 rows: the top row is past
# 65,536 (the scroll message's 16-bit position would wrap).
folder=$work/thumb && mkdir -p "$folder"
seq 200000 | sed 's/$/\r/' >"$folder/end.txt"
start_app "$folder"
if window_ready; then
    set -- $(sed -n 4p "$work/controls")
    x=$((${4} - 10)) top=${3} bottom=${5}
    # A drag under load may start before the list takes the mouse: again until it lands.
    drag_thumb() {
        # The thumb sits just below the scroll bar's top arrow.
        xdotool mousemove $x $((top + 24))
        sleep 0.3
        xdotool mousedown 1
        sleep 0.3
        for y in $(seq $((top + 60)) 60 $((bottom - 40))); do xdotool mousemove $x $y; sleep 0.05; done
        xdotool mousemove $x $((bottom - 30)) mouseup 1
        sleep 1
        run_probe topindex && [ "$(cat "$work/probe.out")" -gt 150000 ]
    }
    wait_for 40 drag_thumb
    row=$(cat "$work/probe.out")
    if [ "${row:-0}" -gt 150000 ]; then
        pass "the dragged thumb reaches row $row of 200,000"
    else
        fail "the dragged thumb left the top row at ${row:-?} of 200,000"
    fi
    shot thumb
    run_probe close
    wait_for 15 gone || fail "still running after WM_CLOSE"
else
    fail "no window (thumb)"
fi

# --- A 4 MB page: the window takes it at once (its first screens) and stays whole for a
# reader: the result pane copied out is the whole page. The time from the click to the log
# line is printed, beside that of a small page (a measurement, not a check).
for size in 2048 4194304; do
    folder=$work/page$size && mkdir -p "$folder"
    printf 'big\r\n' >"$folder/end.txt"
    start_standin "$build" "$work/page$size.requests" --page-bytes $size
    start_app "$folder"
    if window_ready; then
        before=$(newest_journal)
        logged() { local j; j=$(newest_journal); [ -n "$j" ] && [ "$j" != "$before" ] && [ -s "$j" ]; }
        started=$(date +%s%N)
        press_go "$work/page$size.requests"
        if wait_for 60 logged; then
            echo "measure [$locale] page of $size bytes: click to log line $(( ($(date +%s%N) - started) / 1000000 )) ms"
            if [ $size -gt 2048 ]; then
                sleep 2
                shot page-4mb
                copied() { copy_pane 2 && [ "$(stat -c %s "$work/probe.out")" -ge $size ]; }
                if wait_for 60 copied; then
                    pass "a 4 MB page shows and copies out whole ($(stat -c %s "$work/probe.out") bytes)"
                else
                    fail "the 4 MB page copied out $(stat -c %s "$work/probe.out" 2>/dev/null) bytes"
                fi
            fi
        else
            fail "no log line for a page of $size bytes"
        fi
        run_probe close
        wait_for 30 gone || fail "still running after WM_CLOSE (page of $size bytes)"
    else
        fail "no window (page of $size bytes)"
    fi
done

# --- Lines of any length: a one-line page, and a count of 300,000 digits (a page whose time
# label comes far later) that the log takes as one line. The window goes on answering (a
# generous limit, no measurement), the log copies out whole, and the panes wrap as on
# Debian: at their full width, at blanks. A row of a line ends where the next row's first
# word would not fit in it, and a row that is one word is full. The probe's rows: the
# text's width, then each row's start, length, last character's x, first blank's x, text.
wraps_full_width() {  # ROWS-FILE FIRST-CHARACTER
    awk -v from="$2" 'NR == 1 { width = $1; next }
        { start[NR] = $1; len[NR] = $2; last[NR] = $3; blank[NR] = $4 }
        END {
            bad = 0
            for (i = 2; i < NR; i++) {
                gap = start[i + 1] - start[i] - len[i]
                if (start[i] < from || (gap != 0 && gap != 3)) continue  # the line ends here
                if (blank[i + 1] >= 0 && last[i] + blank[i + 1] + 16 < width) bad++
                if (blank[i] < 0 && last[i] + 16 < width) bad++
            }
            exit bad > 0
        }' "$1" && ! cut -d' ' -f5- "$1" | grep -q 'Content-$'
}
# label | the stand-in's options | the panes to look at (N:first character)
while IFS='|' read -r label options panes <&3; do
    folder=$work/long-line && rm -rf "$folder" && mkdir -p "$folder"
    printf 'big\r\n' >"$folder/end.txt"
    start_standin "$build" "$work/long.requests" $options
    start_app "$folder"
    if window_ready; then
        before=$(newest_journal)
        logged() { local j; j=$(newest_journal); [ -n "$j" ] && [ "$j" != "$before" ] && [ -s "$j" ]; }
        press_go "$work/long.requests"
        if wait_for 60 logged && sleep 1.5 &&
            timeout 120 wine "$probe" "$(winpath "$work/probe.out")" "rows 5" >/dev/null 2>&1; then
            pass "$label: the window answers after the log line"
            shot "long-line-${label// /-}"
            for pane in $panes; do
                timeout 60 wine "$probe" "$(winpath "$work/rows")" "rows ${pane%%:*}" >/dev/null 2>&1
                if wraps_full_width "$work/rows" "${pane#*:}"; then
                    pass "$label: control ${pane%%:*} wraps at its full width"
                else
                    fail "$label: control ${pane%%:*} wraps short:"; head -8 "$work/rows"
                fi
            done
            if wait_for 60 copy_pane 5 &&
                cmp -s "$work/probe.out" <(printf 'Memo1\r\n'; cat "$(newest_journal)"); then
                pass "$label: the log copies out as the journal has it ($(stat -c %s "$work/probe.out") bytes)"
            else
                fail "$label: the log copied out differs from the journal"
            fi
        else
            fail "$label: no log line, or the window did not answer within two minutes"
        fi
        run_probe close
        wait_for 30 gone || fail "still running after WM_CLOSE ($label)"
    else
        fail "no window ($label)"
    fi
done 3<<'CASES'
one-line page of 2 KB|--one-line --page-bytes 2048|2:0
one-line page of 100 KB|--one-line --page-bytes 102400|2:0
count of 300,000 digits|--one-line --count-digits 300000|2:200 5:0
CASES

# --- At 200% (192 pixels per inch) the layout keeps its places at twice the size.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
wineserver -k 2>/dev/null
folder=$work/dpi && mkdir -p "$folder"
printf '\xcd\xac\xb3\xf0\xb5\xd0\xe2\xe9\r\nabc\r\n' >"$folder/end.txt"
start_app "$folder"
if window_ready; then
    sleep 2
    shot 200-percent
    # Go is 97 x 65 and the list 177 x 593 at 96 pixels per inch.
    go=$(sed -n 1p "$work/controls" | awk '{print ($4 - $2) "x" ($5 - $3)}')
    list=$(sed -n 4p "$work/controls" | awk '{print ($4 - $2) "x" ($5 - $3)}')
    if [ "$go" = 194x130 ] && [ "$list" = 354x1186 ]; then
        pass "at 200% Go is $go and the list $list"
    else
        fail "at 200%: Go $go (want 194x130), list $list (want 354x1186)"
    fi
    run_probe close
    wait_for 15 gone || fail "still running after WM_CLOSE (200%)"
else
    fail "no window (200%)"
fi
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
wineserver -k 2>/dev/null

echo "$failures failure(s) [$locale]"
[ "$failures" -eq 0 ]
