#!/usr/bin/env bash
# The manual page shows the text --help prints: rendered by groff as man shows
# it, line for line, apart from the indent, the blank lines and the page's
# header and footer; and groff finds nothing to warn of in it.
#   manual_page_test.sh ENGINE MANUAL_PAGE
set -u
engine=$1 page=$2
source "$(dirname "$0")/../checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lines() { sed -e 's/^ *//' -e 's/ *$//' | grep -v '^$'; }
# -c -b -u: plain characters, no overstriking; LL: no line of the text is cut.
groff -man -Tascii -P-c -P-b -P-u -rLL=100n "$page" 2>"$work/warnings" | lines | sed '1d;$d' >"$work/page"
"$engine" --help | lines >"$work/help"
check "the page's text is --help's" "$(diff "$work/page" "$work/help" >"$work/diff" && echo same || cat "$work/diff")" same
groff -man -Tascii -ww -z "$page" 2>>"$work/warnings"
check "groff's warnings" "$(cat "$work/warnings")" ""
check "the name line whatis reads" "$(sed -n '/^\.SH NAME/{n;p;}' "$page")" \
    "$(sed -n '/^NAME$/{n;p;}' <("$engine" --help) | sed -e 's/^ *//' -e 's/ - / \\- /')"

echo "manual page: $passes passed, $failures failed"
exit $((failures > 0))
