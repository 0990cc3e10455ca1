#!/usr/bin/env bash
# The built programs where no display is named (DISPLAY, WAYLAND_DISPLAY and
# QT_QPA_PLATFORM unset, as over ssh or in cron): a refused command line or SEARCH_HOST is
# said on standard error with exit status 2, a valid one says in one line that there is no
# display, with status 1; and help or the version that cannot be written (a full disk) is a
# failure of both programs.
set -euo pipefail
build=$(cd "$1" && pwd)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'p1\r\n' >end.txt

# Runs the window without a display; sets status and err (its standard error).
no_display() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$work/out" 2>"$work/err" ||
        status=$?
    err=$(cat "$work/err")
}

check() {  # expected status, expected standard error, what
    [[ $status -eq $1 ]] || fail "$3: status $status, expected $1 (standard error: $err)"
    [[ $err == "$2" ]] || fail "$3: standard error was '$err', expected '$2'"
    [[ ! -s $work/out ]] || fail "$3: wrote to standard output"
    echo "PASS: $3"
}

no_display "$build/phrasecount" -x
check 2 "phrasecount: Unknown option 'x'." "an unknown option"
no_display "$build/phrasecount" a.txt b.txt
check 2 "phrasecount: Only one phrase file can be given, not 2." "two phrase files"
no_display env SEARCH_HOST='bad host' "$build/phrasecount"
check 2 "phrasecount: SEARCH_HOST \"bad host\" is not a host name with an optional :port (only letters, digits, '-' and '.' may name a host)" \
    "a refused SEARCH_HOST"
no_display "$build/phrasecount"
check 1 "phrasecount: No display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset); phrasecount-batch looks the phrases up without one." \
    "a valid command line"

for program in phrasecount phrasecount-batch; do
    for option in --help --version; do
        status=0
        "$build/$program" "$option" >/dev/full 2>"$work/err" || status=$?
        err=$(cat "$work/err")
        [[ $status -eq 2 ]] || fail "$program $option into /dev/full: status $status"
        [[ $err == "$program: Cannot write standard output. No space left on device." ]] ||
            fail "$program $option into /dev/full said '$err'"
        echo "PASS: $program $option into a full disk ends with status 2"
    done
done
