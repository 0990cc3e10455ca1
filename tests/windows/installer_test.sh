#!/bin/bash
# The NSIS installer under Wine: a silent install (/S) puts phrasecount.exe in Program Files,
# a Start menu entry that starts it in the Public Documents folder (where it then looks for
# end.txt) and an uninstall entry; a silent uninstall takes every one of them away again.
#
#   installer_test.sh INSTALLER WINEPREFIX
set -u
installer=$1 prefix=$2
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null; kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$prefix" ]; then
    wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
fi

program="$prefix/drive_c/Program Files/phrasecount"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/phrasecount"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\phrasecount'

wine "$installer" /S >/dev/null 2>&1
wineserver -w
if [ -f "$program/phrasecount.exe" ] && [ -f "$program/Uninstall.exe" ]; then
    pass "installed in Program Files"
else
    fail "not installed: $(ls "$program" 2>&1)"
fi
if [ -f "$menu/phrasecount.lnk" ] &&
    LC_ALL=C strings -el "$menu/phrasecount.lnk" | grep -qx 'C:\\users\\Public\\Documents'; then
    pass "Start menu entry, started in Public Documents"
else
    fail "Start menu entry missing or started elsewhere"
fi
wine reg query "$key" >/dev/null 2>&1 && pass "uninstall entry" || fail "no uninstall entry"

# The uninstaller copies itself away and returns at once; the copy does the work.
wine "$program/Uninstall.exe" /S >/dev/null 2>&1
wineserver -w
for _ in $(seq 100); do [ -e "$program" ] || break; sleep 0.2; done
left=$(find "$program" "$menu" 2>/dev/null)
[ -z "$left" ] && pass "uninstalled: nothing left in Program Files or the Start menu" ||
    fail "left behind: $left"
wine reg query "$key" >/dev/null 2>&1 && fail "uninstall entry left" || pass "uninstall entry gone"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
