#!/usr/bin/env bash
# Builds every fuzz target in one clang build (libFuzzer with AddressSanitizer,
# UndefinedBehaviorSanitizer and float-cast-overflow) and runs each for a bounded time
# on a copy of its committed inputs in fuzz/corpus/<target>, with its dictionary, so
# that the tree is left as it was. Prints per target the inputs run, their rate, the
# coverage (cov: edges, ft: features) and the findings. Exits non-zero when the build
# fails or any fuzzer finds a crash, a leak, an input that runs too long or a
# difference from its model; the input that did it is kept and its path printed.
#
# usage: scripts/fuzz.sh [SECONDS [BUILD_DIR [TARGET...]]]
#   SECONDS    how long to fuzz each target; 40 by default
#   BUILD_DIR  the clang build folder; $QUILLMARK_FUZZ_BUILD_DIR or build-fuzz by default
#   TARGET     the targets to run; all of them by default
set -euo pipefail

seconds="${1:-40}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${2:-${QUILLMARK_FUZZ_BUILD_DIR:-$root/build-fuzz}}"
shift $(($# > 2 ? 2 : $#))

# Per target: the longest input, and the options that differ. The layout target keeps
# its inputs short: Qt's layout costs most, and the reader alone takes the long ones.
declare -A max_len=(
  [engine_fuzzer]=4096
  [settings_fuzzer]=512
  [result_fuzzer]=8192
  [rtf_reader_fuzzer]=8192
  [richtext_fuzzer]=2048
)
declare -A dictionary=(
  [engine_fuzzer]=engine.dict
  [settings_fuzzer]=settings.dict
  [result_fuzzer]=richtext.dict
  [rtf_reader_fuzzer]=richtext.dict
  [richtext_fuzzer]=richtext.dict
)
# The committed inputs each starts from, folders of fuzz/corpus.
declare -A corpora=(
  [engine_fuzzer]=engine
  [settings_fuzzer]=settings
  [result_fuzzer]="result richtext"
  [rtf_reader_fuzzer]=richtext
  [richtext_fuzzer]=richtext
)
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=(engine_fuzzer settings_fuzzer result_fuzzer rtf_reader_fuzzer richtext_fuzzer)
fi

case "$seconds" in
  '' | *[!0-9]*)
    echo "fuzz: SECONDS must be a whole number, not '$seconds'" >&2
    exit 2
    ;;
esac
for target in "${targets[@]}"; do
  if [ -z "${max_len[$target]:-}" ]; then
    echo "fuzz: no fuzz target '$target'" >&2
    exit 2
  fi
done

# Warnings do not stop this build: clang warns of things the GCC set the
# project is kept clean under does not, and a warning is no reason not to fuzz.
echo "fuzz: configuring the clang build in $build"
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLMARK_FUZZ=ON -DQUILLMARK_BUILD_TESTS=OFF -DQUILLMARK_BUILD_FRONTEND=ON -DQUILLMARK_WERROR=OFF \
  >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target "${targets[@]}" -j2

# The font libraries keep allocations for the life of the process; they are not leaks
# of the reader's, and the project's suppression list says so.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen

work="$(mktemp -d "${TMPDIR:-/tmp}/fuzz.XXXXXX")"
# The engine's and the settings' fuzzers write files on every run, and the engine
# syncs what it writes: in memory that costs nothing.
fuzz_tmp="${TMPDIR:-/tmp}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  fuzz_tmp=/dev/shm
fi
failed=()
printf '%-18s %10s %8s %7s %7s %9s  %s\n' target runs runs/s cov ft peak_rss findings
for target in "${targets[@]}"; do
  fuzzer="$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)"
  if [ -z "$fuzzer" ]; then
    echo "fuzz: no $target was built in $build" >&2
    exit 1
  fi
  mkdir -p "$work/$target/corpus"
  for corpus in ${corpora[$target]}; do
    cp "$root/fuzz/corpus/$corpus"/* "$work/$target/corpus/"
  done
  status=0
  TMPDIR="$fuzz_tmp" "$fuzzer" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -max_len="${max_len[$target]}" -dict="$root/fuzz/${dictionary[$target]}" \
    -artifact_prefix="$work/$target/" -print_final_stats=1 \
    "$work/$target/corpus" >"$work/$target/fuzz.log" 2>&1 || status=$?
  log="$work/$target/fuzz.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n 1)"
  last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  findings="none"
  if [ "$status" -ne 0 ]; then
    findings="$(ls "$work/$target" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | tr '\n' ' ')"
    findings="${findings:-exit $status}"
    failed+=("$target")
  fi
  printf '%-18s %10s %8s %7s %7s %8sM  %s\n' "$target" "${runs:-?}" "$(( ${runs:-0} / (seconds > 0 ? seconds : 1) ))" \
    "${cov:-?}" "${ft:-?}" "${rss:-?}" "$findings"
done

if [ "${#failed[@]}" -ne 0 ]; then
  for target in "${failed[@]}"; do
    echo "--- $target" >&2
    tail -n 60 "$work/$target/fuzz.log" >&2
  done
  echo "fuzz: FAILED: ${failed[*]}; the inputs and the full logs are in $work" >&2
  exit 1
fi
rm -rf "$work"
echo "fuzz: no finding in ${seconds} s per target"
