#!/usr/bin/env bash
# The bash completions of both programs as bash runs them on Tab: each script loaded into a
# bash of its own, its function called with the words typed (COMP_WORDS, COMP_CWORD), and
# the words it offers (COMPREPLY) compared with what a user should be offered.
#
#   completion_test.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

mkdir -p "$work/folder"
: >"$work/list.txt"
: >"$work/lost.tsv"
: >"$work/folder/inner.txt"

# offered SCRIPT LINE: what Tab after LINE offers (the last word is the one being typed;
# a line that ends in a blank completes a new, empty word), one word a line, sorted.
offered() {
    local script=$1 line=$2
    (
        cd "$work"
        PATH="$build:$PATH" bash --norc --noprofile -c '
            source "$1" || exit 3
            read -r -a COMP_WORDS <<<"$2"
            [[ $2 == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            COMP_LINE=$2
            COMP_POINT=${#2}
            spec=$(complete -p "${COMP_WORDS[0]}") || exit 4
            function=${spec#*-F }
            "${function%% *}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" \
                "${COMP_WORDS[COMP_CWORD - 1]}"
            printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' bash "$script" "$line"
    )
}

batch="$source_dir/batch/phrasecount-batch.bash-completion"
window="$source_dir/app/phrasecount.bash-completion"
# script | typed line | words offered, separated by blanks
while IFS='|' read -r script line expected; do
    [[ -z $script ]] && continue
    case $script in batch) script=$batch ;; window) script=$window ;; esac
    got=$(offered "$script" "$line" | tr '\n' ' ' | sed 's/ *$//') || got="(status $?)"
    [[ $got == "$expected" ]] || fail "'$line': offered '$got', not '$expected'"
done <<'CASES'
batch|phrasecount-batch --for|--format
batch|phrasecount-batch --res|--resume
batch|phrasecount-batch -f |csv jsonl log tsv xlsx
batch|phrasecount-batch --format j|jsonl
batch|phrasecount-batch -o lo|lost.tsv
batch|phrasecount-batch --output fol|folder
batch|phrasecount-batch --host |
batch|phrasecount-batch -q li|list.txt
batch|phrasecount-batch folder/|folder/inner.txt
window|phrasecount --ver|--version
window|phrasecount -|--help --version -V -h -v
window|phrasecount l|list.txt lost.tsv
CASES

# Every option the batch's help lists is offered for a lone "-".
for option in $("$build/phrasecount-batch" --help | sed -n 's/^ *\(-[^ ]*\).*/\1/p' | tr ',' ' '); do
    offered "$batch" "phrasecount-batch -" | grep -qx -- "$option" ||
        fail "'$option' of the help is not offered"
done

[[ $failed -eq 0 ]] || exit 1
echo "PASS: both programs' completions offer their options, values and files"
