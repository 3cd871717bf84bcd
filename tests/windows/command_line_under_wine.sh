#!/usr/bin/env bash
# Runs the Windows build of the command line under wine where the machine lets
# it down, and requires what the Linux build gives: OUTPUT on a nearly full
# drive (a small file system of its own, drive X:) is whole or absent, the old
# one kept, with status 5 and the write's own cause in the message; a result
# that fits is the Linux build's, byte for byte; a key with characters the
# window's code page lacks is warned about and used as the window would.
# Mounting the drive takes root (which CI has).
#
#   tests/windows/command_line_under_wine.sh LINUX_ENGINE WINDOWS_ENGINE_EXE
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
if [ "$(id -u)" -ne 0 ]; then
  echo "command line under wine: needs root, to mount the nearly full drive (CI runs as root)" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-wine-cli.XXXXXX")
drive="$work/drive"
mkdir "$drive"
export WINEPREFIX="$work/prefix"
# Wine reads the environment, the key among it, in the locale's character set.
export LC_ALL=C.UTF-8
source "$(dirname "$0")/wine.sh"
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  if mountpoint -q "$drive"; then umount "$drive" 2>/dev/null || umount -l "$drive"; fi
  rm -rf "$work"
}
trap cleanup EXIT
mount -t tmpfs -o size=1m,mode=0755 tmpfs "$drive"
# The first start makes the prefix; it is slow and says a lot.
"$wine" cmd /c exit >/dev/null 2>&1 || true
ln -s "$drive" "$WINEPREFIX/dosdevices/x:"

# What the drive leaves free: less than either long result, more than
# either short one with an old OUTPUT of one block beside it.
free_bytes=16384
cat /dev/zero > "$drive/filler" 2>/dev/null || true
truncate -s "-$free_bytes" "$drive/filler"
if [ $(($(stat -f -c '%a' "$drive") * $(stat -f -c '%S' "$drive"))) -ne "$free_bytes" ]; then
  echo "command line under wine: the drive does not have $free_bytes bytes free: $(df -B1 "$drive" | tail -n 1)" >&2
  exit 1
fi

cd "$work"
printf 'A' > key
chmod 600 key
for i in $(seq 1 800); do printf 'Line %04d of the long text, \xe9t\xe9 \xa7 \x01.\r\n' "$i"; done > long.txt
# Its result is a little over the free space, as a result cut short
# by a final flush would be.
for i in $(seq 1 110); do printf 'Line %03d of the medium text.\n' "$i"; done > medium.txt
for i in $(seq 1 40); do printf 'Line %02d of the short text.\n' "$i"; done > short.txt
for text in long medium short; do "$linux" encode --key-file key "$text.txt" "$text.num"; done
[ "$(stat -c %s long.num)" -gt "$free_bytes" ] && [ "$(stat -c %s long.txt)" -gt "$free_bytes" ]
[ "$(stat -c %s medium.num)" -gt "$free_bytes" ] && [ "$(stat -c %s medium.num)" -lt $((free_bytes + 2048)) ]

passed=0
failed=0
fail() { # row, what went wrong
  failed=$((failed + 1))
  echo "FAILED: $1: $2"
}

# name | action | INPUT | OUTPUT's name on drive X: ("-": standard output, to
# the drive's file "out") | an old OUTPUT there ("-": none) | status | what
# the drive's file holds afterwards ("linux": the Linux build's result,
# "old": the old OUTPUT, "absent": no file) | the message, "-" for none.
no_room="No space left on device"
rows=(
  "encode-does-not-fit|encode|long.txt|out.num|-|5|absent|writing 'x:\\out.num' failed: $no_room ('x:\\out.num' was left as it was)"
  "encode-just-over-the-free-space|encode|medium.txt|out.num|-|5|absent|writing 'x:\\out.num' failed: $no_room ('x:\\out.num' was left as it was)"
  "encode-does-not-fit-old-kept|encode|long.txt|out.num|old|5|old|writing 'x:\\out.num' failed: $no_room ('x:\\out.num' was left as it was)"
  "decode-does-not-fit|decode|long.num|out.txt|-|5|absent|writing 'x:\\out.txt' failed: $no_room ('x:\\out.txt' was left as it was)"
  "decode-does-not-fit-old-kept|decode|long.num|out.txt|old|5|old|writing 'x:\\out.txt' failed: $no_room ('x:\\out.txt' was left as it was)"
  "standard-output-does-not-fit|encode|long.txt|-|-|5|-|writing standard output failed: $no_room"
  "encode-fits|encode|short.txt|out.num|-|0|linux|-"
  "decode-fits-over-old|decode|short.num|out.txt|old|0|linux|-"
)
old='the old OUTPUT\r\n'
for row in "${rows[@]}"; do
  IFS='|' read -r name action input output previous status holds message <<<"$row"
  find "$drive" -mindepth 1 ! -name filler -delete
  file=${output/#-/out}
  [ "$previous" = - ] || printf "$old" > "$drive/$file"
  [ "$holds" != linux ] || "$linux" "$action" --key-file key "$input" linux.out
  code=0
  if [ "$output" = - ]; then
    "$wine" "$windows" "$action" --key-file key "$input" > "$drive/$file" 2> err || code=$?
  else
    "$wine" "$windows" "$action" --key-file key "$input" "x:\\$output" > /dev/null 2> err || code=$?
  fi
  told=$(tr -d '\r' < err)
  expected_told=""
  [ "$message" = - ] || expected_told="Quillmark: $message"
  left=$(cd "$drive" && ls -A | grep -vxF filler || true)
  if [ "$code" -ne "$status" ]; then
    fail "$name" "status $code, not $status (told: $told)"
  elif [ "$told" != "$expected_told" ]; then
    fail "$name" "told '$told', not '$expected_told'"
  elif [ "$holds" != - ] && [ "$left" != "$([ "$holds" = absent ] || echo "$file")" ]; then
    fail "$name" "the drive holds '$left' (a temporary file left, or OUTPUT missing)"
  elif [ "$holds" = old ] && ! cmp -s <(printf "$old") "$drive/$file"; then
    fail "$name" "the old OUTPUT was changed: $(head -c 80 "$drive/$file" | od -c | head -n 2)"
  elif [ "$holds" = linux ] && ! cmp -s linux.out "$drive/$file"; then
    fail "$name" "OUTPUT differs from the Linux build's: $(cmp linux.out "$drive/$file" 2>&1)"
  else
    passed=$((passed + 1))
  fi
done

# The window writes a character its code page lacks as '?': so does the
# command line, and says so, character by character.
name=key-outside-the-code-page
printf '??????' > question-marks
chmod 600 question-marks
"$linux" encode --key-file question-marks short.txt > linux.out
code=0
QUILLMARK_KEY=Пароль "$wine" "$windows" encode short.txt > windows.out 2> err || code=$?
expected_told=$(for i in 1 2 3 4 5 6; do
  echo "Quillmark: warning: character $i of the key from the variable QUILLMARK_KEY is not in the window's" \
       "code page: it became '?', as the window would make it"
done)
if [ "$code" -ne 0 ]; then
  fail "$name" "status $code (told: $(tr -d '\r' < err))"
elif [ "$(tr -d '\r' < err)" != "$expected_told" ]; then
  fail "$name" "told '$(tr -d '\r' < err)'"
elif ! cmp -s linux.out windows.out; then
  fail "$name" "the numbers are not those of the key '??????': $(cmp linux.out windows.out 2>&1)"
else
  passed=$((passed + 1))
fi

echo "command line under wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
