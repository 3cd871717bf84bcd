#!/usr/bin/env bash
# The engine's command line: a round trip of a text through a pipe, and the
# memory each end takes, which must not grow with the text.
#
#   bench/command-line-bench.sh [build-dir] [megabytes]
#
# Makes a text of ordinary words (bench/make-text.sh, 100 MB by default) on
# tmpfs and runs
#   Quillmark encode --key-file k TEXT | Quillmark decode --key-file k | cmp - TEXT
# timing the whole pipe and each end with /usr/bin/time -v (elapsed, processor
# time and peak resident memory). Then the same pipe over a text a hundredth of
# the size, and the engine over its transfer files encoding the large text:
# their peak memory against the pipe's shows what the size of the text costs.
# The round trip is run twice more with the decoded text going to a named
# OUTPUT (a new file renamed over the name once complete): once where there is
# no file yet, and once over the file the first run left.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
megabytes=${2:-100}
engine="$build/bin/Quillmark"
[ -x "$engine" ] || { echo "no engine at $engine: build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d /dev/shm/quillmark-command-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf 'Quill&Ink-42\n' > "$work/key"
chmod 600 "$work/key"

field() { # time -v file, field name
  sed -n "s/^[[:space:]]*$2: //p" "$1"
}
# Elapsed "m:ss.ss" as seconds.
seconds() {
  awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }' <<<"$1"
}
report() { # name, time -v file
  printf '  %-7s elapsed %6s s, user %6s s, system %5s s, peak memory %6.1f MiB\n' "$1" \
    "$(seconds "$(field "$2" 'Elapsed (wall clock) time (h:mm:ss or m:ss)')")" \
    "$(field "$2" 'User time (seconds)')" "$(field "$2" 'System time (seconds)')" \
    "$(awk '{ print $1 / 1024 }' <<<"$(field "$2" 'Maximum resident set size (kbytes)')")"
}
round_trip() { # text file, label
  local text=$1 start end
  start=$(date +%s.%N)
  /usr/bin/time -v -o "$work/encode.time" "$engine" encode --key-file "$work/key" "$text" \
    | /usr/bin/time -v -o "$work/decode.time" "$engine" decode --key-file "$work/key" \
    | cmp - "$text" || { echo "the round trip of $2 differs" >&2; exit 1; }
  end=$(date +%s.%N)
  local bytes
  bytes=$(stat -c %s "$text")
  awk -v s="$start" -v e="$end" -v b="$bytes" -v label="$2" \
    'BEGIN { printf "round trip of %s (%.1f MB) through a pipe: %.2f s, %.0f MB/s of text\n", label, b / 1e6, e - s, b / 1e6 / (e - s) }'
  report encode "$work/encode.time"
  report decode "$work/decode.time"
}

bash "$here/bench/make-text.sh" $((megabytes * 1000000)) > "$work/text"
bash "$here/bench/make-text.sh" $((megabytes * 10000)) > "$work/small"
numbers=$("$engine" encode --key-file "$work/key" "$work/text" | wc -c)
echo "numbers of the large text: $(awk -v n="$numbers" 'BEGIN { printf "%.1f MB", n / 1e6 }') through the pipe"

round_trip "$work/text" "the text"
round_trip "$work/small" "a hundredth of it"

into_output() { # text file, label
  local text=$1 start end bytes
  start=$(date +%s.%N)
  "$engine" encode --key-file "$work/key" "$text" | "$engine" decode --key-file "$work/key" - "$work/output"
  end=$(date +%s.%N)
  cmp "$work/output" "$text" || { echo "the round trip of $2 into OUTPUT differs" >&2; exit 1; }
  bytes=$(stat -c %s "$text")
  awk -v s="$start" -v e="$end" -v b="$bytes" -v label="$2" \
    'BEGIN { printf "round trip of %s into a named OUTPUT: %.2f s, %.0f MB/s of text\n", label, e - s, b / 1e6 / (e - s) }'
}
into_output "$work/text" "the text (a new file)"
into_output "$work/text" "the text (over the last)"
rm -f "$work/output"

mkdir "$work/folder"
printf ' 0 \r\nQuill&Ink-42\r\n' > "$work/folder/key.ect"
mv "$work/text" "$work/folder/data.ect"
(cd "$work/folder" && /usr/bin/time -v -o "$work/files.time" "$engine")
echo "the engine over its transfer files, encoding the text:"
report encode "$work/files.time"
