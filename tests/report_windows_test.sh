#!/usr/bin/env bash
# phrasecount-report.exe under Wine beside the Debian program: for the same record files
# (JSONL, TSV and CSV; Chinese and hostile text; one run and two; a file name typed in
# Chinese characters) the page it writes is the same file, byte for byte, under a Chinese
# (936) and an English (1252) system code page, to a file and to standard output; and a
# file that holds no records is refused the same way.
#
#   report_windows_test.sh PHRASECOUNT-REPORT.EXE DEBIAN-BUILD
# with WINEPREFIX and LOCPATH as tools/wine_setup.sh makes them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$1
build=$(cd "$2" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -x $build/phrasecount-report ]] || fail "no Debian build in $build (make build)"
[[ -d ${LOCPATH:-}/zh_CN.UTF-8 && -d $LOCPATH/en_US.UTF-8 ]] ||
    fail "no zh_CN.UTF-8 and en_US.UTF-8 locales in LOCPATH (tools/wine_setup.sh)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

first='运行 一.jsonl'
cat >"$first" <<'RECORDS'
{"index":1,"phrase":"同仇敌忾","count":4710000,"outcome":"ok","reason":"","time":"2026-12-17T19:30:05Z","host":"www.baidu.com","fragment":"网页约4,710,000篇，用时"}
{"index":2,"phrase":"</svg><script>alert(1)</script>","count":72900000,"outcome":"ok","reason":"","time":"2026-12-17T19:30:06Z","host":"www.baidu.com","fragment":"<img src=x onerror=alert(2)>"}
{"index":3,"phrase":"a \"quoted\" \\ back\u2028slash","count":null,"outcome":"no count","reason":"the page states no count","time":"2026-12-17T19:30:07Z","host":"www.baidu.com","fragment":""}
{"index":4,"phrase":"网页","count":8509,"outcome":"ok","reason":"","time":"2026-12-17T19:30:08Z","host":"www.baidu.com","fragment":"返回了约8509篇相关网页"}
{"index":5,"phrase":"朝阳区","count":null,"outcome":"blocked","reason":"verification page","time":"2026-12-17T19:30:09Z","host":"www.baidu.com","fragment":""}
RECORDS
printf 'index\tphrase\tcount\toutcome\treason\ttime\thost\tfragment\n%s\n%s\n%s\n' \
    $'1\t同仇敌忾\t5100000\tok\t\t2026-12-18T08:00:00Z\twww.baidu.com\t网页约5,100,000篇，用时' \
    $'2\t</svg><script>alert(1)</script>\t\tfailed\ttimed out <b>\t2026-12-18T08:00:01Z\twww.baidu.com\t' \
    $'4\t网页\t1200\tok\t\t2026-12-18T08:00:03Z\twww.baidu.com\t返回了约1200篇相关网页' >second.tsv
printf 'index,phrase,count,outcome,reason,time,host,fragment\r\n%s\r\n%s\r\n' \
    '1,"同仇,敌忾",12,ok,,2026-12-19T08:00:00Z,127.0.0.1:8080,x' \
    '5,朝阳区,777,ok,,2026-12-19T08:00:01Z,127.0.0.1:8080,"网页约777篇，""用时"""' >third.csv
printf 'just words\n' >words.txt

# same_page LABEL FILE...: the Debian program's page of the files, and the .exe's under
# both code pages, to a file and to standard output, are one and the same.
same_page() {
    local label=$1 locale
    shift
    "$build/phrasecount-report" -o "debian-$label.html" "$@" ||
        fail "$label: the Debian program failed"
    for locale in zh_CN.UTF-8 en_US.UTF-8; do
        LC_ALL=$locale wine "$exe" -o "windows-$label-$locale.html" "$@" ||
            fail "$label, $locale: exit status $?"
        cmp "debian-$label.html" "windows-$label-$locale.html" ||
            fail "$label, $locale: another page than Debian's"
        LC_ALL=$locale wine "$exe" -o - "$@" >"windows-$label-$locale-stdout.html" ||
            fail "$label, $locale, -o -: exit status $?"
        cmp "debian-$label.html" "windows-$label-$locale-stdout.html" ||
            fail "$label, $locale, -o -: another page than Debian's"
    done
}
same_page one-run "$first"
same_page two-runs "$first" second.tsv
same_page three-runs second.tsv "$first" third.csv
grep -q '运行 一.jsonl' debian-one-run.html || fail "the Chinese file name is not in the page"

status=0
"$build/phrasecount-report" -o debian-words.html words.txt 2>debian-words.err || status=$?
for locale in zh_CN.UTF-8 en_US.UTF-8; do
    windows_status=0
    LC_ALL=$locale wine "$exe" -o windows-words.html words.txt 2>windows-words.err ||
        windows_status=$?
    [[ $windows_status -eq $status && $status -eq 1 ]] ||
        fail "$locale: a file of no records exits $windows_status (Debian: $status)"
    cmp debian-words.err <(tr -d '\r' <windows-words.err) ||
        fail "$locale: another message than Debian's"
    [[ ! -e windows-words.html ]] || fail "$locale: a page was written for no records"
done
echo "phrasecount-report.exe: the same pages as the Debian program's"
