#!/usr/bin/env bash
# Sets up what the Windows tests run in, once per build folder: Wine's prefix, and the
# locales they run Wine under (Chinese, whose code page is 936, English, 1252, and Japanese,
# 932, for names). The locales are made in the folder (LOCPATH) rather than for the whole
# system; without them Wine reads file names and arguments in the wrong character set.
#
#   wine_setup.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=
if [[ ! -d $WINEPREFIX ]]; then
    echo "setting up Wine in $WINEPREFIX"
    wineboot --init >"$build/wineboot.log" 2>&1 || {
        cat "$build/wineboot.log"
        rm -rf "$WINEPREFIX"
        exit 1
    }
    # wineboot returns before its server has written everything out.
    wineserver --wait
fi
for locale in zh_CN en_US ja_JP; do
    [[ -d $build/locales/$locale.UTF-8 ]] && continue
    mkdir -p "$build/locales"
    localedef -i "$locale" -f UTF-8 "$build/locales/$locale.UTF-8"
done
