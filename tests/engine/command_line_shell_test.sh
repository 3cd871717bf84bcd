#!/usr/bin/env bash
# The command line as scripts use it, where only a shell makes the case: a key
# on a pipe it shares with the next reader, signals in the middle of a large
# run, a write that fails, closed standard streams, help to a full device.
#   command_line_shell_test.sh ENGINE
set -u
set -m # each run in a job of its own, which an interrupt reaches as from a terminal
engine=$(realpath "$1")
source "$(dirname "$0")/../checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

printf 'AB\r\n' >in
encoded='8385 8514 1290 ' # "AB" CR LF with the key "A"
printf 'A\n' >key
chmod 600 key

# The names in the folder besides the fixed ones: no partial result left.
leftovers() { ls -A | grep -v -x -e in -e key -e out -e big -e fifo -e result -e errors -e shared | tr '\n' ' '; }

# ---- The key never takes text ----
{
    "$engine" encode --key-file /dev/stdin in out 2>errors
    echo "status $?"
    cat
} < <(printf 'A\nthe next reader'"'"'s line\n') >shared
check "a key on a shared pipe leaves the rest to the next reader" "$(cat shared)" "status 0
the next reader's line"
check "and is the key" "$(cat out)" "$encoded"

rm -f out
printf 'A\nAB\r\n' | "$engine" encode --key-file /dev/stdin - out 2>errors
check "a key file that is INPUT's pipe is refused" "$?" 2
check "and says so" "$(cat errors)" \
    "Quillmark: the key file '/dev/stdin' is standard input, which the text is read from: give the key in a file of its own, in the variable QUILLMARK_KEY, or type it when asked"
check "and makes no OUTPUT" "$(test -e out && echo made || echo none)" none

# ---- OUTPUT whole or not at all ----
head -c 3000000 /dev/zero | tr '\0' 'a' >big
for signal in TERM INT HUP; do
    rm -f fifo
    mkfifo fifo
    printf 'the previous result' >out
    QUILLMARK_KEY=A "$engine" encode fifo out 2>errors &
    run=$!
    exec 3>fifo
    cat big >&3
    # The run has written a part of the result once its new file holds bytes.
    for _ in $(seq 200); do
        part=$(find . -maxdepth 1 -name 'out.*.part' -size +0)
        [[ -n $part ]] && break
        sleep 0.05
    done
    check "SIG$signal: a part was written to a new file" "$([[ -n $part ]] && echo yes)" yes
    kill -"$signal" "$run"
    wait "$run"
    status=$?
    exec 3>&-
    check "SIG$signal: the run ends by the signal" "$status" "$((128 + $(kill -l "$signal")))"
    check "SIG$signal: the previous OUTPUT is kept" "$(cat out)" "the previous result"
    check "SIG$signal: no part is left" "$(leftovers)" ""
done
rm -f fifo

# A write that fails (here past the file size limit): the write's own reason,
# the previous OUTPUT kept, nothing left.
printf 'the previous result' >out
(
    ulimit -f 100
    trap '' XFSZ
    QUILLMARK_KEY=A "$engine" encode big out 2>errors
)
check "a failed write ends with status 5" "$?" 5
check "and says the write's own reason" "$(cat errors)" \
    "Quillmark: writing 'out' failed: File too large ('out' was left as it was)"
check "and keeps the previous OUTPUT" "$(cat out)" "the previous result"
check "and leaves no part" "$(leftovers)" ""

QUILLMARK_KEY=A "$engine" encode in out
check "a complete result replaces OUTPUT" "$(cat out)" "$encoded"

# ---- Closed standard streams, a full device ----
QUILLMARK_KEY=A "$engine" encode in >&- 2>errors
check "closed standard output: status 5" "$?" 5
check "closed standard output: the write's reason" "$(cat errors)" \
    "Quillmark: writing standard output failed: Bad file descriptor"
QUILLMARK_KEY=A "$engine" encode <&- >result 2>errors
check "closed standard input: status 1" "$?" 1
check "closed standard input: the read's reason" "$(cat errors)" \
    "Quillmark: reading standard input failed: Bad file descriptor"
check "closed standard error: the run goes on" "$(QUILLMARK_KEY=A "$engine" encode in 2>&-)" "$encoded"
for option in --help --version; do
    "$engine" "$option" >/dev/full 2>errors
    check "$option to a full device: status 5" "$?" 5
    check "$option to a full device: says so" "$(cat errors)" \
        "Quillmark: writing standard output failed: No space left on device"
done

echo "command line: $passes passed, $failures failed"
exit $((failures > 0))
