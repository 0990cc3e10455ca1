#!/usr/bin/env bash
# Runs a test program on a real X server (Xvfb) of its own: on_virtual_display.sh PROGRAM
# [ARGUMENTS...]. The screen is large enough for the window at twice its size. The
# program's exit status is the script's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/session.sh"
trap session_cleanup EXIT
start_virtual_display 2048x1536x24
"$@"
