#!/usr/bin/env bash
# Engine throughput and memory against the job's I/O floor.
#
#   bench/engine-bench.sh [build-dir] [megabytes]
#
# Makes a text of ordinary words (CR LF line ends, as the front end writes
# data.ect), encodes it with a 12-character key and decodes the result, every
# file on tmpfs, whole processes timed by hyperfine. The floor of a job is the
# time to read its input and write a file the size of its output with dd.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
megabytes=${2:-32}
engine="$build/bin/Quillmark"
[ -x "$engine" ] || { echo "no engine at $engine: build first" >&2; exit 1; }
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install hyperfine time)" >&2; exit 1; }
done

work=$(mktemp -d /dev/shm/quillmark-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/enc" "$work/dec"

bash "$here/bench/make-text.sh" $((megabytes * 1000000)) > "$work/enc/data.ect"
printf ' 0 \r\nQuill&Ink-42\r\n' > "$work/enc/key.ect"
( cd "$work/enc" && "$engine" )
encoded_size=$(stat -c %s "$work/enc/message.ect")
cp "$work/enc/message.ect" "$work/dec/data.ect"
printf ' 1 \r\nQuill&Ink-42\r\n' > "$work/dec/key.ect"
( cd "$work/dec" && "$engine" )
cmp -s <(tr -d '\r' < "$work/dec/message.ect") <(tr -d '\r' < "$work/enc/data.ect") || { echo "round trip differs" >&2; exit 1; }
input_size=$(stat -c %s "$work/enc/data.ect")
decoded_size=$(stat -c %s "$work/dec/message.ect")

floor() { # input, output size
  echo "dd if=$1 of=/dev/null bs=1M status=none && dd if=/dev/zero of=$work/floor.out bs=1M count=$2 iflag=count_bytes status=none"
}
hyperfine --style basic --warmup 2 --runs 10 --export-json "$work/times.json" \
  -n encode-floor "$(floor "$work/enc/data.ect" "$encoded_size")" \
  -n encode "cd $work/enc && $engine" \
  -n decode-floor "$(floor "$work/dec/data.ect" "$decoded_size")" \
  -n decode "cd $work/dec && $engine" > "$work/hyperfine.txt"

peak() { ( cd "$1" && /usr/bin/time -f %M "$engine" ) 2>&1 | tail -n 1; }
enc_kib=$(peak "$work/enc")
dec_kib=$(peak "$work/dec")

stat() { # command name, field (mean or min)
  grep -A12 "\"command\": \"$1\"" "$work/times.json" | sed -n "s/.*\"$2\": \([0-9.e+-]*\).*/\1/p" | head -n 1
}
# Mean over the runs, and the fastest run, which a busy or shared machine
# disturbs least.
awk -v ef="$(stat encode-floor mean)" -v e="$(stat encode mean)" -v df="$(stat decode-floor mean)" -v d="$(stat decode mean)" \
    -v efm="$(stat encode-floor min)" -v em="$(stat encode min)" -v dfm="$(stat decode-floor min)" -v dm="$(stat decode min)" \
    -v in_mb="$(echo "$input_size / 1000000" | bc -l)" -v enc_mb="$(echo "$encoded_size / 1000000" | bc -l)" \
    -v ek="$enc_kib" -v dk="$dec_kib" 'BEGIN {
  printf "text %.1f MB, numbers %.1f MB\n", in_mb, enc_mb
  printf "encode: mean %.3f s, %.0f MB/s of input, floor %.3f s, ratio %.2f; fastest %.3f s, floor %.3f s, ratio %.2f; peak memory %.1f MiB\n", e, in_mb / e, ef, e / ef, em, efm, em / efm, ek / 1024
  printf "decode: mean %.3f s, %.0f MB/s of input, floor %.3f s, ratio %.2f; fastest %.3f s, floor %.3f s, ratio %.2f; peak memory %.1f MiB\n", d, enc_mb / d, df, d / df, dm, dfm, dm / dfm, dk / 1024
}'
