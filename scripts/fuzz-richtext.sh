#!/usr/bin/env bash
# Builds the rich-text fuzzer in a clang build (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time on a copy of the committed
# inputs in fuzz/corpus/richtext, so that the tree is left as it was. Exits non-zero
# when the build fails or the fuzzer finds a crash, a leak or an input that runs too
# long; the input that did it is kept and its path printed.
#
# usage: scripts/fuzz-richtext.sh [SECONDS [BUILD_DIR]]
#   SECONDS    how long to fuzz; 60 by default
#   BUILD_DIR  the clang build folder; $QUILLMARK_FUZZ_BUILD_DIR or build-fuzz by default
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${2:-${QUILLMARK_FUZZ_BUILD_DIR:-$root/build-fuzz}}"

case "$seconds" in
  '' | *[!0-9]*)
    echo "fuzz-richtext: SECONDS must be a whole number, not '$seconds'" >&2
    exit 2
    ;;
esac

# Warnings do not stop this build: clang warns of things the GCC set the
# project is kept clean under does not, and a warning is no reason not to fuzz.
echo "fuzz-richtext: configuring the clang build in $build"
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLMARK_FUZZ=ON -DQUILLMARK_BUILD_TESTS=OFF -DQUILLMARK_BUILD_FRONTEND=ON -DQUILLMARK_WERROR=OFF \
  >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target richtext_fuzzer -j2

fuzzer="$(find "$build" -type f -name richtext_fuzzer -perm -u+x | head -n 1)"
if [ -z "$fuzzer" ]; then
  echo "fuzz-richtext: no richtext_fuzzer was built in $build" >&2
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/fuzz-richtext.XXXXXX")"
cp -R "$root/fuzz/corpus/richtext" "$work/corpus"

# The font libraries keep allocations for the life of the process; they are not leaks
# of the reader's, and the project's suppression list says so.
if [ -f "$root/scripts/lsan.supp" ]; then
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

echo "fuzz-richtext: fuzzing for ${seconds} s"
status=0
QT_QPA_PLATFORM=offscreen "$fuzzer" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -dict="$root/fuzz/richtext.dict" -artifact_prefix="$work/" -print_final_stats=1 \
  "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/fuzz.log" >&2
  echo "fuzz-richtext: FAILED (exit $status); the input and the full log are in $work" >&2
  exit 1
fi
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)' "$work/fuzz.log" || true
rm -rf "$work"
echo "fuzz-richtext: no crash in ${seconds} s"
