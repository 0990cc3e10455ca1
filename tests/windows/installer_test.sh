#!/bin/bash
# The NSIS installer under Wine: a silent install (/S) puts phrasecount.exe and
# phrasecount-batch.exe in Program Files, a Start menu entry that starts the window in the
# Public Documents folder (where it then looks for end.txt) and an uninstall entry; a
# silent uninstall takes every one of them away again.
#
#   installer_test.sh INSTALLER
# with WINEPREFIX as tools/wine_setup.sh makes it.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
installer=$1 prefix=$WINEPREFIX
source "$root/tools/session.sh"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

trap 'wineserver -k 2>/dev/null; session_cleanup' EXIT
start_virtual_display 800x600x24 || exit 1

program="$prefix/drive_c/Program Files/phrasecount"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/phrasecount"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\phrasecount'

wine "$installer" /S >/dev/null 2>&1
wineserver -w
if [ -f "$program/phrasecount.exe" ] && [ -f "$program/phrasecount-batch.exe" ] &&
    [ -f "$program/Uninstall.exe" ]; then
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
