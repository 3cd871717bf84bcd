#!/usr/bin/env bash
# Runs the Windows build of the engine under wine on the same transfer files as
# the Linux build, and requires the same message.ect, byte for byte, in every
# case: the files are the contract between the programs on every platform.
#
#   tests/windows/engine_under_wine.sh LINUX_ENGINE WINDOWS_ENGINE_EXE
set -euo pipefail
linux=$1
windows=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-wine.XXXXXX")
export WINEPREFIX="$work/prefix"
source "$(dirname "$0")/wine.sh"
trap '"$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# The first start makes the prefix; it is slow and says a lot.
"$wine" cmd /c exit >/dev/null 2>&1 || true

passed=0
failed=0
# Enough numbers before a NUL byte for the decoder's block reading to meet it.
run_of_numbers=$(for i in $(seq 1 20); do printf '8385 '; done)
# case name, key.ect, data.ect ("-" leaves the file out); printf escapes.
cases=(
  "encode|"' 0 \r\nA\r\n'"|"'AB\r\n'
  "decode|"' 1 \r\nA\r\n'"|"'8385 8514 1290 1290'
  "every-byte|"' 0 \r\nk\r\n'"|ALL"
  "every-byte-back|"' 1 \r\nk\r\n'"|ALLBACK"
  "lone-cr-and-26|"' 0 \r\nkey\r\n'"|"'a\rb\r\nc\x1a''d'
  "exponent-form|"' 0 \r\n'"LONGKEY"'\r\n'"|"'Az\xff\r\n'
  "grammar|"' 1 \r\n\xc4\r\n'"|"'12.9 -13 .5e2 5. 1.2.3 1e+006 +8 12abc 9'
  "huge-and-tiny|"' 1 \r\nA\r\n'"|"'1e+020 1e-310 8385 1e400 8385'
  "zero-digest|"' 1 \r\n\xc0\r\n'"|"'8385 0'
  "min-by-minus-one|"' 1 \r\n\xbf\r\n'"|"'-2147483648 -65'
  "no-key-file|-|"'x'
  "no-data-file|"' 0 \r\nA\r\n'"|-"
  "bad-mode|"' 2 \r\nA\r\n'"|"'x'
  "empty-key|"' 1 \r\n\r\n'"|-"
  "no-numbers|"' 1 \r\nA\r\n'"|"'word 8385'
  "empty-data|"' 0 \r\nA\r\n'"|"
  "leading-zeros|"'0001\r\nA\r\n'"|"'8385'
  "nul-ends-decoding|"' 1 \r\nA\r\n'"|$run_of_numbers"'8385\x00 8514 '"$run_of_numbers"
  "lone-nul|"' 1 \r\nA\r\n'"|$run_of_numbers"'\x00 8514 '"$run_of_numbers"
)

write_case() { # folder, key, data
  local folder=$1 key=$2 data=$3
  mkdir -p "$folder"
  case "$key" in
    -) ;;
    *LONGKEY*) { printf ' 0 \r\n'; head -c 10000 /dev/zero | tr '\0' 'z'; printf '\r\n'; } > "$folder/key.ect" ;;
    *) printf -- "$key" > "$folder/key.ect" ;;
  esac
  case "$data" in
    -) ;;
    ALL) for i in $(seq 1 255); do [ "$i" -eq 26 ] || printf "\\x$(printf %02x "$i")"; done > "$folder/data.ect" ;;
    ALLBACK) cp "$work/every-byte.linux/message.ect" "$folder/data.ect" ;;
    *) printf -- "$data" > "$folder/data.ect" ;;
  esac
}

for entry in "${cases[@]}"; do
  IFS='|' read -r name key data <<<"$entry"
  write_case "$work/$name.linux" "$key" "$data"
  write_case "$work/$name.windows" "$key" "$data"
  (cd "$work/$name.linux" && "$linux" >/dev/null 2>&1 || true)
  (cd "$work/$name.windows" && "$wine" "$windows" >/dev/null 2>&1 || true)
  if cmp -s "$work/$name.linux/message.ect" "$work/$name.windows/message.ect" &&
     [ "$(ls "$work/$name.linux")" = "$(ls "$work/$name.windows")" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    echo "  linux:   $(od -c "$work/$name.linux/message.ect" 2>&1 | head -n 3)"
    echo "  windows: $(od -c "$work/$name.windows/message.ect" 2>&1 | head -n 3)"
  fi
done
echo "wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
