#!/usr/bin/env bash
# The project's C++ layout is .clang-format's. `tools/format.sh` rewrites every tracked C++
# file to it (`make format`); `tools/format.sh --check` only lists the files that differ and
# fails when there are any (a test of `make test`).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ ${1:-} == --check ]]; then
    differ=()
    for file in "${files[@]}"; do
        clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || differ+=("$file")
    done
    if [[ ${#differ[@]} -gt 0 ]]; then
        printf 'not in the project layout (run make format): %s\n' "${differ[@]}" >&2
        exit 1
    fi
    echo "${#files[@]} files in the project layout"
else
    clang-format -i "${files[@]}"
fi
