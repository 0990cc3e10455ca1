#!/bin/bash
# The NSIS installer under Wine, as a user without administrator rights runs it: a silent
# install (/S) for that user puts phrasecount.exe and phrasecount-batch.exe in
# %LOCALAPPDATA%\Programs\phrasecount, a Start menu entry that starts the window in
# Documents (where it then looks for end.txt) and one for a command prompt where
# phrasecount-batch runs, App Paths entries, "Open With" for text files without taking .txt
# over, and the entry Settings lists it by; the program file asks for no elevation. A silent
# uninstall takes every one of them away and leaves the registry as it found it.
#
#   installer_test.sh INSTALLER PROBE
# with WINEPREFIX as tools/wine_setup.sh makes it.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
installer=$1 probe=$2 prefix=$WINEPREFIX
source "$root/tools/session.sh"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; session_cleanup; rm -rf "$work"' EXIT
start_virtual_display 800x600x24 || exit 1
winpath() { echo "Z:$1" | tr / '\\'; }

user=$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
program="$user/AppData/Local/Programs/phrasecount"
menu="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
cu='HKCU\Software\Microsoft\Windows\CurrentVersion'
classes='HKCU\Software\Classes'

# What the registry holds that an install may touch, as text to compare.
registry() {
    local key
    for key in "$cu\\Uninstall" "$cu\\App Paths" "$classes\\Applications" "$classes\\.txt" \
        'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\phrasecount'; do
        echo "== $key"
        wine reg query "$key" /s 2>/dev/null | tr -d '\r'
    done
}
registry >"$work/before"

# The installer asks for no administrator rights.
wine "$probe" "$(winpath "$work/manifest")" manifest "$(winpath "$installer")" >/dev/null 2>&1
if grep -q 'level="asInvoker"' "$work/manifest"; then
    pass "the installer asks for no elevation"
else
    fail "the installer's manifest asks for: $(grep -o 'level="[A-Za-z]*"' "$work/manifest")"
fi

wine "$installer" /S >/dev/null 2>&1
wineserver -w
if [ -f "$program/phrasecount.exe" ] && [ -f "$program/phrasecount-batch.exe" ] &&
    [ -f "$program/Uninstall.exe" ]; then
    pass "installed for the user in %LOCALAPPDATA%\\Programs\\phrasecount"
else
    fail "not installed: $(ls "$program" 2>&1)"
fi
documents=$(winpath "$user/Documents" | sed 's|^Z:.*\\drive_c|C:|')
if [ -f "$menu/phrasecount.lnk" ] &&
    LC_ALL=C strings -el "$menu/phrasecount.lnk" | grep -qxF "$documents"; then
    pass "Start menu entry, started in Documents"
else
    fail "Start menu entry missing or started elsewhere: $(ls "$menu" 2>&1)"
fi
if [ -f "$menu/phrasecount-batch.lnk" ] &&
    LC_ALL=C strings -el "$menu/phrasecount-batch.lnk" | grep -q 'set PATH=.*Programs\\phrasecount;%PATH%'; then
    pass "Start menu entry for a command prompt with phrasecount-batch on its path"
else
    fail "no command prompt entry for phrasecount-batch"
fi
find "$menu" "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu" -iname '*uninstall*' |
    grep -q . && fail "an Uninstall entry in the Start menu" || pass "no Uninstall entry in the Start menu"
for program_file in phrasecount.exe phrasecount-batch.exe; do
    wine reg query "$cu\\App Paths\\$program_file" /ve 2>/dev/null | grep -qi "Programs\\\\phrasecount\\\\$program_file" &&
        pass "App Paths entry for $program_file" || fail "no App Paths entry for $program_file"
done
if wine reg query "$classes\\Applications\\phrasecount.exe\\SupportedTypes" /v .txt >/dev/null 2>&1 &&
    wine reg query "$classes\\Applications\\phrasecount.exe\\shell\\open\\command" /ve 2>/dev/null | grep -qF '"%1"'; then
    pass "offered in Open With for text files"
else
    fail "no Open With entry for text files"
fi
registry >"$work/installed"
diff <(sed -n '/^== .*\\\.txt$/,/^== /p' "$work/before") <(sed -n '/^== .*\\\.txt$/,/^== /p' "$work/installed") >/dev/null &&
    pass ".txt keeps the program it had" || fail ".txt changed by the install"
wine reg query "$cu\\Uninstall\\phrasecount" /v UninstallString >/dev/null 2>&1 &&
    pass "Settings' entry" || fail "no entry for Settings"

# The uninstaller copies itself away and returns at once; the copy does the work.
wine "$program/Uninstall.exe" /S >/dev/null 2>&1
wineserver -w
for _ in $(seq 100); do [ -e "$program" ] || break; sleep 0.2; done
left=$(find "$program" "$menu/phrasecount.lnk" "$menu/phrasecount-batch.lnk" 2>/dev/null)
[ -z "$left" ] && pass "uninstalled: nothing left in the program's folder or the Start menu" ||
    fail "left behind: $left"
registry >"$work/after"
if diff "$work/before" "$work/after" >"$work/changed"; then
    pass "the registry is as it was before the install"
else
    fail "left in the registry:"; cat "$work/changed"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
