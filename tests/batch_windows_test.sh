#!/usr/bin/env bash
# phrasecount-batch.exe under Wine as a user runs it, beside the Debian program against the
# same stand-in: the same requests and the same records in the five formats, for a GBK
# list whose name is typed in Chinese characters, under a Chinese (936) and an English
# (1252) system code page; Ctrl+C as STOP (130) and the run resumed to the same file; a
# second Ctrl+C ending it at once; messages naming GBK paths, on a file and on a console;
# the progress line on a console, a narrow one too; a second run on the output of one under
# way refused.
#
#   batch_windows_test.sh PHRASECOUNT-BATCH.EXE DEBIAN-BUILD
# with WINEPREFIX and LOCPATH as tools/wine_setup.sh makes them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$1
build=$(cd "$2" && pwd)
source "$root/tools/session.sh"
[[ -x $build/phrasecount-batch && -x $build/tools/phrasecount-standin ]] ||
    fail "no Debian build in $build (make build)"
[[ -d ${LOCPATH:-}/zh_CN.UTF-8 && -d $LOCPATH/en_US.UTF-8 ]] ||
    fail "no zh_CN.UTF-8 and en_US.UTF-8 locales in LOCPATH (tools/wine_setup.sh)"

work=$(mktemp -d)
trap 'session_cleanup; rm -rf "$work"' EXIT
start_standin "$build" "$work/requests.log"
host="127.0.0.1:$STANDIN_PORT"
cd "$work"

gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }
requests() { request_lines "$work/requests.log" | wc -l; }
# A record file with each record's time (when its answer came) as "T": two runs differ there.
untimed() { sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z/T/g' "$1"; }
same_records() { cmp <(untimed "$1") <(untimed "$2"); }

# Phrases in GBK, one that is ASCII, one whose second byte is a backslash (0x5C).
list='词表 一.txt'
{
    for phrase in 同仇敌忾 hello 网页 '中文 字' 朝阳区; do gbk "$phrase"; printf '\r\n'; done
    printf '\xB1\x5C\r\n'
} >"$list"
phrases=6

# run_program LABEL COMMAND...: runs it, keeps its requests as $LABEL.requests, fails
# unless it exits 0.
run_program() {
    local label=$1 before status=0
    shift
    before=$(requests)
    "$@" 2>"$label.err" || status=$?
    [[ $status -eq 0 ]] || { cat "$label.err" >&2; fail "$label: exit status $status"; }
    request_lines "$work/requests.log" | tail -n +$((before + 1)) >"$label.requests"
    [[ $(wc -l <"$label.requests") -eq $phrases ]] || fail "$label: not one request per phrase"
}

win() { wine "$exe" "$@"; }

for format in log tsv jsonl csv; do
    run_program "debian-$format" "$build/phrasecount-batch" --host "$host" -f "$format" \
        -o "debian.$format" "$list"
    for locale in zh_CN.UTF-8 en_US.UTF-8; do
        label="windows-$format-$locale"
        LC_ALL=$locale run_program "$label" win --host "$host" -f "$format" \
            -o "$label.$format" "$list"
        same_records "debian.$format" "$label.$format" || fail "$label: other records than Debian's"
        cmp "debian-$format.requests" "$label.requests" || fail "$label: other requests"
    done
done
# The workbook: the same cells as Debian's, written into a folder named in Chinese, which the
# library that writes it reaches by the system's code page (936) or by its short name (1252).
run_program debian-xlsx "$build/phrasecount-batch" --host "$host" -f xlsx -o debian.xlsx "$list"
# The cells but for the times, which are each run's own; those must be date-time cells.
cells() {
    /usr/bin/python3 "$root/tests/sheet_cells.py" --as-is "$1" | /usr/bin/python3 -c '
import json, sys
sheet = json.load(sys.stdin)["sheets"][0]
for row in sheet["rows"][1:]:
    assert row[5][1] == "d", row
    row[5] = "T"
print(json.dumps(sheet))'
}
cells debian.xlsx >debian.cells
for locale in zh_CN.UTF-8 en_US.UTF-8; do
    label="windows-xlsx-$locale"
    mkdir -p "表格 $locale"
    LC_ALL=$locale run_program "$label" win --host "$host" -f xlsx -o "表格 $locale/计数.xlsx" "$list"
    cells "表格 $locale/计数.xlsx" >"$label.cells"
    cmp debian.cells "$label.cells" || fail "$label: other cells than Debian's"
    [[ $(ls -A "表格 $locale") == 计数.xlsx ]] || fail "$label: files left beside the workbook"
done

# The records are the stand-in's counts, not empty failures.
[[ $(awk -F'\t' 'NR > 1 && $4 == "ok"' debian.tsv | wc -l) -eq $phrases ]] ||
    fail "the Debian run failed fetches"

# Names with characters GBK lacks, as the system spells them, under each code page (932,
# Japanese, too, where the system's "ANSI" is neither GBK nor Latin): a
# list named Ølist.txt in a folder named Björn, records to Zählung.tsv, a list named
# on the command line in a working folder of such a name.
mkdir -p Björn
cp "$list" "Björn/Ølist.txt"
for locale in zh_CN.UTF-8 en_US.UTF-8 ja_JP.UTF-8; do
    rm -f "Björn/Zählung.tsv"
    (cd Björn && LC_ALL=$locale run_program "names-$locale" win --host "$host" -f tsv \
        -o Zählung.tsv "Ølist.txt") || fail "$locale: the run over names GBK lacks failed"
    same_records debian.tsv "Björn/Zählung.tsv" ||
        fail "$locale: Zählung.tsv in Björn does not hold Debian's records"
done

# Standard output is a pipe here: the log records' GBK bytes as they are.
LC_ALL=en_US.UTF-8 win --host "$host" "$list" >piped.log 2>/dev/null || fail "piped run failed"
cmp debian.log piped.log || fail "the records on standard output differ from Debian's"

# Ctrl+C (Wine turns SIGINT into the console's CTRL_C_EVENT) once a phrase is fetched: STOP,
# 130, and every record written is whole. --resume then finishes the same file.
before=$(requests)
LC_ALL=en_US.UTF-8 wine "$exe" --host "$host" -f tsv -o stopped.tsv "$list" 2>stop.err &
pid=$!
wait_for_requests "$work/requests.log" $((before + 1)) 60 || fail "the stopped run did not start"
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[[ $status -eq 130 ]] || fail "Ctrl+C: exit status $status, not 130"
done_records=$(($(wc -l <stopped.tsv) - 1))
[[ $done_records -ge 1 && $done_records -lt $phrases ]] || fail "Ctrl+C kept $done_records records"
same_records stopped.tsv <(head -n $((done_records + 1)) debian.tsv) || fail "Ctrl+C: records differ"
LC_ALL=zh_CN.UTF-8 win --host "$host" -f tsv -o stopped.tsv --resume "$list" 2>resume.err ||
    fail "resume: exit status $?"
same_records debian.tsv stopped.tsv || fail "the resumed file differs from a whole run's"

# A run that got no page at all, then --retry: the holes are filled in the same file, which
# is then one run's; the merged copy takes the place of the file the run held open (and,
# for a log, of its marks).
for format in tsv log; do
    status=0
    LC_ALL=en_US.UTF-8 win --host 127.0.0.1:1 -f "$format" -o "holes.$format" "$list" \
        2>/dev/null || status=$?
    [[ $status -eq 3 ]] || fail "$format: a run without pages: exit status $status, not 3"
    LC_ALL=zh_CN.UTF-8 win --host "$host" -f "$format" -o "holes.$format" --retry "$list" \
        2>retry.err || fail "$format: --retry: exit status $?: $(cat retry.err)"
    same_records "debian.$format" "holes.$format" || fail "$format: the retried file differs"
    [[ ! -e holes.$format.merged ]] || fail "$format: the merged copy was left beside the file"
done
cmp debian.log.resume holes.log.resume || fail "the retried log's marks differ"

# A second Ctrl+C ends the program at once: long before the list's six seconds are up.
before=$(requests)
LC_ALL=en_US.UTF-8 wine "$exe" --host "$host" -f jsonl -o twice.jsonl "$list" 2>/dev/null &
pid=$!
wait_for_requests "$work/requests.log" $((before + 1)) 60 || fail "the twice-stopped run did not start"
started=$SECONDS
kill -INT "$pid"
sleep 0.3
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[[ $status -eq 130 ]] || fail "a second Ctrl+C: exit status $status, not 130"
[[ $((SECONDS - started)) -le 2 ]] || fail "a second Ctrl+C did not end the program at once"
same_records twice.jsonl <(head -n "$(wc -l <twice.jsonl)" debian.jsonl) ||
    fail "twice: records differ"

# A missing list named in Chinese: exit status 2, and the message names it in GBK bytes
# whatever the system's code page.
for locale in zh_CN.UTF-8 en_US.UTF-8; do
    status=0
    LC_ALL=$locale win --host "$host" '缺失 文件.txt' 2>missing.err || status=$?
    [[ $status -eq 2 ]] || fail "$locale: a missing list gave exit status $status, not 2"
    grep -qF "$(gbk '缺失 文件.txt')\"" missing.err ||
        fail "$locale: the message does not name the file in GBK: $(cat -v missing.err)"
done

# On a console the same message is shown as characters: Wine's console writes them to its
# terminal in UTF-8, while the system's code page is 1252.
LC_ALL=en_US.UTF-8 script -qec "wine '$exe' --host '$host' '缺失 文件.txt'" /dev/null \
    </dev/null >console.out 2>&1 || true
sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' console.out | tr -d '\r\n' | grep -qF '缺失 文件.txt"' ||
    fail "the console did not show the GBK name: $(cat -v console.out)"
# The progress line on a console: redrawn in place, its "erase to the end of the line" taken
# as a sequence (no "[K" shown as text), ended before the summary line.
LC_ALL=en_US.UTF-8 TERM=xterm script -qec "wine '$exe' --host '$host' -o progress.log '$list'" \
    /dev/null </dev/null >progress.out 2>&1 || fail "the run on a console failed"
shown=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' progress.out | tr -d '\r')
grep -qF "phrase $phrases of $phrases, 0 failed" <<<"$shown" ||
    fail "no progress line on the console: $(cat -v progress.out)"
grep -qF '[K' <<<"$shown" && fail "the console showed the erase sequence as text: $(cat -v progress.out)"
grep -qF "phrasecount-batch: $phrases of $phrases phrases done" <<<"$shown" ||
    fail "no summary line on the console: $(cat -v progress.out)"
cmp debian.log progress.log || fail "the records written beside a progress line differ"
# On a console of 40 columns, the narrowest a user keeps, the progress line is redrawn in
# its one row, with or without a TERM that takes sequences: each phrase's redraw scrolling a
# row would leave a row per phrase. The console as tmux shows it.
for term in xterm ''; do
    tmux -L "phrasecount-$$" new-session -d -x 40 -y 20 \
        "cd '$work' && LC_ALL=en_US.UTF-8 TERM='$term' wine '$exe' --host '$host' -o narrow.log '$list'; echo finished; sleep 60"
    for _ in $(seq 150); do
        tmux -L "phrasecount-$$" capture-pane -p >narrow.out
        grep -qx finished narrow.out && break
        sleep 0.2
    done
    tmux -L "phrasecount-$$" kill-server
    rows=$(grep -c '^phrase ' narrow.out || true)
    [[ $rows -eq 1 ]] || fail "TERM='$term': the progress line took $rows rows of a 40-column console: $(cat narrow.out)"
done
# A second run on the output of a run under way is refused (2) before it touches it, and
# says that another program holds it; the first run's records stay whole.
before=$(requests)
LC_ALL=en_US.UTF-8 wine "$exe" --host "$host" -f tsv -o shared.tsv "$list" 2>/dev/null &
pid=$!
wait_for_requests "$work/requests.log" $((before + 1)) 60 || fail "the first run did not start"
for second in "-o shared.tsv" "-o shared.tsv --resume"; do
    status=0
    # shellcheck disable=SC2086
    LC_ALL=en_US.UTF-8 win --host "$host" -f tsv $second "$list" 2>second.err || status=$?
    [[ $status -eq 2 ]] || fail "a second run on the same output ($second): exit status $status"
    grep -qF 'is writing to it' second.err || fail "the refusal does not say why: $(cat second.err)"
done
wait "$pid" || fail "the first run beside a refused one: exit status $?"
same_records debian.tsv shared.tsv || fail "the first run's records suffered from the second run"
echo "phrasecount-batch.exe: same records and requests as the Debian program"
