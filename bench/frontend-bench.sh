#!/usr/bin/env bash
# The window program's figures.
#
#   bench/frontend-bench.sh [build-dir] [runs]
#
# Builds what is missing (frontend_bench, OrvaleQuillmark, Quillmark), then:
#  - start-up of the real OrvaleQuillmark under Xvfb: from just before the
#    program is started in a fresh copy of the program folder until the X
#    server maps its window (frontend_startup_probe; without Xlib, polled
#    with xdotool); and, under the same kind of server, frontend_bench's
#    in-process figure: process start to the first paint of MainWindow;
#  - frontend_bench on the offscreen platform: loading results, memory, and
#    the longest freeze of the event loop during whole jobs;
#  - frontend_bench under Xvfb: results of 1, 10 and 30 MB (numbers and text),
#    from the job's tick the time until the clipboard holds the exact result,
#    the longest event-loop gap and the peak memory, a fresh process each.
# Prints figures only; nothing is checked. The machine's load is printed
# before and after: the figures move with it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-9}
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool)" >&2; exit 1; }
done

# The benchmark is built with the tests' support code: configure with them,
# whatever an earlier command left in the folder.
"$here/scripts/configure.sh" "$build"
cmake --build "$build" -j "${QUILLMARK_JOBS:-2}" --target frontend_bench OrvaleQuillmark Quillmark >/dev/null
# Only where Xlib was found; without it the start-up is polled with xdotool.
cmake --build "$build" --target frontend_startup_probe >/dev/null 2>&1 || true
build=$(cd "$build" && pwd)
bench="$build/bench/frontend/frontend_bench"
probe="$build/bench/frontend/frontend_startup_probe"
frontend="$build/bin/OrvaleQuillmark"
engine="$build/bin/Quillmark"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-frontend-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

echo "load before: $(uptime)"
echo

# Runs inside the X server: starts the real program $runs times, each in a
# fresh copy of the program folder (and once more first to warm the caches,
# not counted), and prints one time in ms per line.
cat > "$work/startup.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -u
frontend=$1 engine=$2 runs=$3 work=$4 probe=$5
for run in $(seq 0 "$runs"); do
  folder="$work/folder$run"
  mkdir "$folder" && cp "$frontend" "$engine" "$folder/"
  if [ -x "$probe" ]; then
    time=$("$probe" "$folder/OrvaleQuillmark" "$folder" 'Orvale Quillmark' 2>/dev/null) || time=
  else
    # Each look starts a process: the figure is late by up to one look.
    start=$(date +%s%N)
    (cd "$folder" && exec ./OrvaleQuillmark 2>/dev/null) &
    pid=$!
    time=
    for _ in $(seq 3000); do
      if xdotool search --onlyvisible --name '^Orvale Quillmark' >/dev/null 2>&1; then
        time=$(( ($(date +%s%N) - start) / 1000000 ))
        break
      fi
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  if [ "$run" -gt 0 ] && [ -n "$time" ]; then echo "$time"; fi
done
SCRIPT
chmod +x "$work/startup.sh"

xvfb-run -a -s "-screen 0 1024x768x24" "$work/startup.sh" "$frontend" "$engine" "$runs" "$work" "$probe" \
  > "$work/startup.txt"
if [ -x "$probe" ]; then how="waited for by its X map notice"; else how="polled with xdotool"; fi
echo "[start-up] real OrvaleQuillmark under Xvfb, fresh program folder: process start to window mapped ($how)"
sort -n "$work/startup.txt" | awk '{ v[NR] = $1 } END {
  if (NR == 0) { print "no run showed its window"; exit }
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "process start to window mapped: median %.1f ms, min %.1f, max %.1f over %d runs\n", m, v[1], v[NR], NR }'
echo
xvfb-run -a -s "-screen 0 1024x768x24" "$bench" --only startup --runs "$runs" 2>/dev/null \
  | grep -v '^frontend_bench:' | grep -v '^$' | sed 's/^\[start-up\] in-process/[start-up] in-process under Xvfb/'

QT_QPA_PLATFORM=offscreen "$bench" --only load,memory,job --runs "$runs" 2>/dev/null | grep -v '^frontend_bench:'
xvfb-run -a -s "-screen 0 1024x768x24" "$bench" --only large --runs "$runs" 2>/dev/null | grep -v '^frontend_bench:'
echo
echo "load after: $(uptime)"
