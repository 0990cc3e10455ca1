#!/usr/bin/env bash
# The .deb that `make package` builds: its control fields and files, an install into an
# empty root with dpkg, the menu entry and icons there, the installed program starting, and
# its Depends covering every library the program loads; lintian's checks, its manual page
# and changelog. Then removal leaves nothing.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/out/phrasecount_${version}_${arch}.deb"
[[ -f $deb ]] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == phrasecount ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)'"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)'"
for name in Maintainer Section Description; do
    [[ -n $(field "$name") ]] || fail "no $name field"
done
# Package names only, without versions or alternatives' bars.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*//; s/:.*//; s/ //g' | grep -v '^$' | sort -u)
for needed in libqt6widgets6 libqt6dbus6 fonts-noto-cjk; do
    grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done
for name in $depends; do
    dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names $name, which is not a package here"
done
echo "PASS: control fields"

# The files, their owners and modes; nothing else (no tests, tools or headers).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
-rw-r--r-- root/root ./usr/share/applications/phrasecount.desktop
-rw-r--r-- root/root ./usr/share/doc/phrasecount/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/phrasecount/copyright
-rw-r--r-- root/root ./usr/share/lintian/overrides/phrasecount
-rw-r--r-- root/root ./usr/share/man/man1/phrasecount.1.gz
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/phrasecount.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/phrasecount.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/phrasecount.svg
-rwxr-xr-x root/root ./usr/bin/phrasecount
-rwxr-xr-x root/root ./usr/bin/phrasecount-batch
-rw-r--r-- root/root ./usr/share/man/man1/phrasecount-batch.1.gz
-rw-r--r-- root/root ./usr/share/bash-completion/completions/phrasecount
-rw-r--r-- root/root ./usr/share/bash-completion/completions/phrasecount-batch
-rwxr-xr-x root/root ./usr/bin/phrasecount-report
-rw-r--r-- root/root ./usr/share/man/man1/phrasecount-report.1.gz
LIST
sort -o "$work/expected" "$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package holds other files than expected"
echo "PASS: contents"

# An install without the package (`cmake --install --prefix ~/.local`) has the programs,
# their manual pages and completions, and none of what only the package speaks of.
cmake --install "$build" --prefix "$work/local" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install"; }
for file in bin/phrasecount bin/phrasecount-batch share/man/man1/phrasecount-batch.1.gz \
    share/bash-completion/completions/phrasecount share/bash-completion/completions/phrasecount-batch; do
    [[ -f $work/local/$file ]] || fail "cmake --install put no $file"
done
[[ ! -e $work/local/share/lintian ]] || fail "cmake --install put lintian's overrides in place"
echo "PASS: cmake --install without the package's own files"

# Lintian: no errors and no warnings. What it is told to pass over, each override, says
# why in the comment line above it.
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings"; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/phrasecount >"$work/overrides"
awk '!/^#/ && NF && prev !~ /^# ./ {bad = 1; print "unexplained: " $0} {prev = $0} END {exit bad}' \
    "$work/overrides" >&2 || fail "an override has no explanation"
echo "PASS: lintian, overrides explained"

# The changelog's latest entry is this version; the manual page is there and sound.
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/phrasecount/changelog.gz | gzip -dc)
[[ $(head -n 1 <<<"$changelog") == "phrasecount ($version) "* ]] ||
    fail "the changelog starts with '$(head -n 1 <<<"$changelog")', not version $version"
for program in phrasecount phrasecount-batch; do
    grep -q "^  \* $program\b\|[ (]$program[ :,.]" <<<"$changelog" ||
        fail "the changelog does not mention $program"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/phrasecount.1.gz | gzip -dc >"$work/phrasecount.1"
for section in OPTIONS FILES ENVIRONMENT "EXIT STATUS"; do
    grep -qx "\.SH \"\?$section\"\?" "$work/phrasecount.1" || fail "the manual page has no $section"
done
for word in SEARCH_HOST XDG_STATE_HOME phrasecount/runs; do
    grep -q "$word" "$work/phrasecount.1" || fail "the manual page does not mention $word"
done
echo "PASS: changelog and manual page"

# Install into a root that holds nothing but an empty dpkg database. Its dependencies are
# not there, hence --force-depends; they are checked against this machine below.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root=(dpkg --root="$root" --log=/dev/null --force-depends)
[[ $(id -u) -eq 0 ]] || dpkg_root+=(--force-not-root --force-script-chrootless)
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
[[ $(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' phrasecount) == \
    "install ok installed" ]] || fail "dpkg does not list phrasecount as installed"

entry="$root/usr/share/applications/phrasecount.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || fail "the menu entry is invalid: $report"
[[ -z $report ]] || fail "the menu entry draws remarks: $report"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[[ -x "$root/usr/bin/$exec_name" ]] || fail "Exec=$exec_name is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$entry")
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in 48 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [[ -f $png ]] || fail "no ${size}x${size} icon named $icon"
    [[ $(png_size "$png") == "${size}x${size}" ]] || fail "the ${size} icon is $(png_size "$png")"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "no scalable icon"
echo "PASS: installed into an empty root, menu entry and icons in place"

# Text files keep the editor they had: beside an editor whose entry sorts after ours, GLib
# (what GNOME's file manager asks) names the editor, not phrasecount, as the default for
# text/plain. phrasecount stays among the programs of "Open With" (every program that
# takes a file), as GLib lists them all.
desktop="$work/desktop"
mkdir -p "$desktop/share/applications" "$desktop/config" "$desktop/home" "$desktop/bin"
cp "$entry" "$desktop/share/applications/"
printf '[Desktop Entry]\nType=Application\nName=Editor\nExec=true %%F\nMimeType=text/plain;\n' \
    >"$desktop/share/applications/vim.desktop"
ln -s "$root/usr/bin/$exec_name" "$desktop/bin/$exec_name"
update-desktop-database "$desktop/share/applications"
gio_env=(env -i HOME="$desktop/home" XDG_CONFIG_HOME="$desktop/config"
    XDG_CONFIG_DIRS="$desktop/config" XDG_DATA_HOME="$desktop/home"
    XDG_DATA_DIRS="$desktop/share" PATH="$desktop/bin:/usr/bin:/bin")
mime=$("${gio_env[@]}" gio mime text/plain 2>&1) || fail "gio mime text/plain: $mime"
default=${mime%%$'\n'*}
[[ $default == *vim.desktop* ]] || fail "the default for text files became: $default"
grep -q '%[fF]' "$entry" || fail "the menu entry takes no file, so Open With cannot offer it"
echo "PASS: text files keep their editor"

# Every library the installed program loads comes from Depends or what they depend on.
closure=()
declare -A seen=()
queue=($depends)
while [[ ${#queue[@]} -gt 0 ]]; do
    name=${queue[0]}
    queue=("${queue[@]:1}")
    [[ -n ${seen[$name]:-} ]] && continue
    seen[$name]=1
    closure+=("$name")
    more=$(dpkg-query -W -f='${Depends}, ${Pre-Depends}' "$name" 2>/dev/null) || continue
    queue+=($(tr ',|' '\n\n' <<<"$more" | sed 's/(.*//; s/:.*//; s/ //g' | grep -v '^$' || true))
done
owner() {
    local path=$1 other
    other=${path#/usr}
    [[ $other == "$path" ]] && other="/usr$path"
    { dpkg -S "$path" || dpkg -S "$(realpath "$path")" || dpkg -S "$other"; } 2>/dev/null |
        head -n 1 | cut -d: -f1 | cut -d, -f1
}
programs=("$root/usr/bin/phrasecount" "$root/usr/bin/phrasecount-batch" "$root/usr/bin/phrasecount-report")
libraries=$(ldd "${programs[@]}" | awk '$2 == "=>" {print $3}' | sort -u)
[[ -n $libraries ]] || fail "ldd found no libraries"
! ldd "${programs[@]}" | grep -q 'not found' || fail "a library is missing"
for lib in $libraries; do
    package=$(owner "$lib")
    [[ -n $package ]] || fail "no package owns $lib"
    [[ -n ${seen[$package]:-} ]] || fail "$lib comes from $package, which Depends does not bring"
done
echo "PASS: Depends brings every library the program loads"

# The installed program starts and keeps running (it would wait for the user).
mkdir "$work/run"
: >"$work/run/end.txt"
status=0
(cd "$work/run" && QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/phrasecount") \
    >/dev/null 2>&1 || status=$?
[[ $status -eq 124 ]] || fail "the installed program ended with status $status"
echo "PASS: the installed program starts"

# The batch command with an empty list: done at once, nothing written.
batch_out=$(cd "$work/run" && "$root/usr/bin/phrasecount-batch" --quiet) ||
    fail "the installed phrasecount-batch ended with status $?"
[[ -z $batch_out ]] || fail "phrasecount-batch wrote '$batch_out' for an empty list"
grep -q '^\.SH EXIT STATUS' <<<"$(gzip -dc "$root/usr/share/man/man1/phrasecount-batch.1.gz")" ||
    fail "the phrasecount-batch manual page does not read"
echo "PASS: the installed phrasecount-batch runs, with its manual page"

"${dpkg_root[@]}" -r phrasecount >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r"; }
left=$(find "$root/usr" -type f 2>/dev/null || true)
[[ -z $left ]] || fail "removal left files: $left"
echo "PASS: removal takes every file away"
