#!/usr/bin/env bash
# The window program's figures.
#
#   bench/frontend-bench.sh [build-dir] [runs] [startup]
#
# Builds what is missing (frontend_bench, frontend_empty_window,
# frontend_startup_probe, OrvaleQuillmark, Quillmark), then:
#  - start-up of the real OrvaleQuillmark against an empty Qt main window of
#    the same size and against that window holding a label, a text box and a
#    button (what any window with text pays for the font system), started by
#    turns under Xvfb with a window manager (openbox, where installed): from
#    just before the program is started in a fresh copy of the program folder
#    until its window is viewable, as the X server reports it
#    (frontend_startup_probe); the median of each and the medians of the
#    ratios within each round; then the same with each program started again
#    and again in one folder, as day-to-day use does. With "startup" as the
#    third argument, these figures alone. Then, under the same kind of
#    server, frontend_bench's in-process figure: process start to the first
#    paint of MainWindow;
#  - frontend_bench on the offscreen platform: loading results, memory, and
#    the longest freeze of the event loop during whole jobs;
#  - frontend_bench under Xvfb: results of 1, 10 and 30 MB (numbers and text)
#    and of 1 MB of RTF,
#    from the job's tick the time until the clipboard holds the exact result,
#    the longest event-loop gap and the peak memory, a fresh process each.
# Prints figures only; nothing is checked. The machine's load is printed
# before and after: the figures move with it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-9}
only=${3:-all}
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (apt-get install xvfb)" >&2; exit 1; }

# The benchmark is built with the tests' support code: configure with them,
# whatever an earlier command left in the folder.
"$here/scripts/configure.sh" "$build"
targets=(frontend_empty_window OrvaleQuillmark Quillmark)
if [ "$only" != startup ]; then targets+=(frontend_bench); fi
cmake --build "$build" -j "${QUILLMARK_JOBS:-2}" --target "${targets[@]}" >/dev/null
cmake --build "$build" --target frontend_startup_probe >/dev/null \
  || { echo "the start-up probe needs Xlib (apt-get install libx11-dev)" >&2; exit 1; }
build=$(cd "$build" && pwd)
bench="$build/bench/frontend/frontend_bench"
probe="$build/bench/frontend/frontend_startup_probe"
empty="$build/bench/frontend/frontend_empty_window"
frontend="$build/bin/OrvaleQuillmark"
engine="$build/bin/Quillmark"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-frontend-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

echo "load before: $(uptime)"
echo

# Runs inside the X server, under a window manager where one is installed:
# starts the real program, the empty window and the window with text by
# turns, $runs of each (and one of each first to warm the caches and learn
# the window's size, not counted), each in a fresh copy of the program
# folder, the first of each round changing from round to round. Prints one
# line per round: the real program's time, the empty window's and the window
# with text's, in ms.
cat > "$work/startup.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -u
frontend=$1 engine=$2 empty=$3 runs=$4 work=$5 probe=$6 folders=$7
if command -v openbox >/dev/null && command -v xprop >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  trap 'kill $wm 2>/dev/null; wait $wm 2>/dev/null' EXIT
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  echo "window manager: openbox" >&2
else
  echo "window manager: none (openbox and xprop not installed)" >&2
fi
# Prints "ms width height" for one start of a program found by its title.
start_once() {
  local folder=$1 title=$2
  shift 2
  "$probe" "$folder/$1" "$folder" "$title" "${@:2}" 2>/dev/null
}
# Each start in a fresh copy of the program folder, or ("again") all in one
# folder, as the program is used day to day: its transfer files and pos there.
real_once() {
  local folder="$work/real$1"
  if [ "$folders" = again ]; then folder="$work/real-again"; fi
  mkdir -p "$folder" && cp "$frontend" "$engine" "$folder/"
  start_once "$folder" 'Orvale Quillmark' OrvaleQuillmark
}
# The empty window; with "text" as $2, the window with text.
empty_once() {
  local folder="$work/empty${2:-}$1"
  if [ "$folders" = again ]; then folder="$work/empty${2:-}-again"; fi
  mkdir -p "$folder" && cp "$empty" "$folder/"
  start_once "$folder" "$(basename "$empty")" "$(basename "$empty")" "$width" "$height" ${2:+"$2"}
}
read -r _ width height <<<"$(real_once 0)"
echo "window size: ${width}x${height}" >&2
empty_once 0 >/dev/null
empty_once 0 text >/dev/null
for run in $(seq "$runs"); do
  case $((run % 3)) in
    1) real_time=$(real_once "$run") empty_time=$(empty_once "$run") text_time=$(empty_once "$run" text) ;;
    2) empty_time=$(empty_once "$run") text_time=$(empty_once "$run" text) real_time=$(real_once "$run") ;;
    0) text_time=$(empty_once "$run" text) real_time=$(real_once "$run") empty_time=$(empty_once "$run") ;;
  esac
  if [ -n "$real_time" ] && [ -n "$empty_time" ] && [ -n "$text_time" ]; then
    echo "${real_time%% *} ${empty_time%% *} ${text_time%% *}"
  fi
done
SCRIPT
chmod +x "$work/startup.sh"

for folders in fresh again; do
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/startup.sh" "$frontend" "$engine" "$empty" "$runs" "$work/$folders" \
    "$probe" "$folders" > "$work/startup.txt" 2> "$work/startup-notes.txt"
  echo "[start-up] real OrvaleQuillmark against an empty Qt window of the same size and that window with text, by turns, under Xvfb"
  echo "($(grep -E '^(window manager|window size):' "$work/startup-notes.txt" | paste -sd ';' | sed 's/;/, /')):"
  if [ "$folders" = fresh ]; then
    echo "process start (a fresh program folder each) to window viewable, waited for by the X server's notices"
  else
    echo "process start (one program folder used again and again) to window viewable"
  fi
  awk 'function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j > 0 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
    { real[NR] = $1; empty[NR] = $2; text[NR] = $3; ratio[NR] = $1 / $2; textRatio[NR] = $1 / $3; floor[NR] = $3 / $2 }
    END {
      if (NR == 0) { print "no round of runs showed all three windows"; exit }
      printf "OrvaleQuillmark: median %.1f ms\n", median(real, NR)
      printf "empty Qt window: median %.1f ms\n", median(empty, NR)
      printf "Qt window with a label, a text box and a button: median %.1f ms\n", median(text, NR)
      printf "median of the ratios (OrvaleQuillmark / empty): %.2fx over %d rounds\n", median(ratio, NR), NR
      printf "median of the ratios (OrvaleQuillmark / window with text): %.2fx\n", median(textRatio, NR)
      printf "median of the ratios (window with text / empty): %.2fx\n", median(floor, NR) }' \
    "$work/startup.txt"
  echo
done
if [ "$only" = startup ]; then
  echo "load after: $(uptime)"
  exit 0
fi
xvfb-run -a -s "-screen 0 1024x768x24" "$bench" --only startup --runs "$runs" 2>/dev/null \
  | grep -v '^frontend_bench:' | grep -v '^$' | sed 's/^\[start-up\] in-process/[start-up] in-process under Xvfb/'

QT_QPA_PLATFORM=offscreen "$bench" --only load,memory,job --runs "$runs" 2>/dev/null | grep -v '^frontend_bench:'
xvfb-run -a -s "-screen 0 1024x768x24" "$bench" --only large --runs "$runs" 2>/dev/null | grep -v '^frontend_bench:'
echo
echo "load after: $(uptime)"
