#!/usr/bin/env bash
# The manual page against its source and the page checkers: rendered by groff
# as man shows it, it holds the words of manual.txt in their order (the page
# fills the text's lines into paragraphs of its own width); groff and mandoc
# find nothing to warn of in it; it has its date and the usual sections.
# And --help is a screen that points to it.
#   manual_page_test.sh ENGINE MANUAL_PAGE MANUAL_TEXT
set -u
engine=$1 page=$2 source=$3
source "$(dirname "$0")/../checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

words() { tr -s '[:space:]' '\n' | grep -v '^$'; }
# -c -b -u: plain characters, no overstriking; HY=0: no word hyphenated.
groff -man -Tascii -P-c -P-b -P-u -rHY=0 "$page" 2>"$work/warnings" | grep -v '^ *$' | sed '1d;$d' | words >"$work/page"
sed 1d "$source" | words >"$work/text"
check "the page's words are the text's" "$(diff "$work/page" "$work/text" >"$work/diff" && echo same || cat "$work/diff")" same
groff -man -Tascii -ww -z "$page" 2>>"$work/warnings"
check "groff's warnings" "$(cat "$work/warnings")" ""
check "mandoc's lint" "$(mandoc -Tlint "$page" 2>&1)" ""
check "the page's date is the text's" "$(sed -n 's/^\.TH QUILLMARK 1 \([0-9-]*\) .*/\1/p' "$page")" \
    "$(sed -n '1s/^DATE //p' "$source")"
check "the sections" "$(sed -n 's/^\.SH //p' "$page" | tr '\n' ',')" \
    "NAME,SYNOPSIS,DESCRIPTION,OPTIONS,THE KEY,ENVIRONMENT,EXIT STATUS,EXAMPLES,SEE ALSO,"
check "the name line whatis reads" "$(sed -n '/^\.SH NAME/{n;p;}' "$page")" \
    "$(sed -n '/^NAME$/{n;p;}' "$source" | sed -e 's/^ *//' -e 's/ - / \\- /')"
check "options bold, names italic" \
    "$(grep -q '\\fB\\-\\-key\\-file\\fR' "$page" && grep -q '\\fIINPUT\\fR' "$page" && echo marked)" marked

"$engine" --help >"$work/help"
check "--help is a screen" "$(awk 'length > 80 { wide++ } END { print (NR <= 24 && !wide) ? "fits" : NR " lines" }' "$work/help")" fits
check "--help points to the manual" "$(grep -c 'man Quillmark' "$work/help")" 1
check "--help shows the synopsis" "$(grep -c -F 'Quillmark encode [--key-file FILE] [INPUT [OUTPUT]]' "$work/help")" 1

echo "manual page: $passes passed, $failures failed"
exit $((failures > 0))
