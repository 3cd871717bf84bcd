#!/bin/bash
# The ends of the window that it cannot answer itself, each during a job whose
# engine is still running: the X server gone, Ctrl+\ (SIGQUIT) to the
# window's whole group, a crash, a kill -9. Each time the transfer files hold nothing
# but a line end afterwards, the engine is gone and `pos` is whole. Then a
# folder renamed during a job, whose result still arrives. Run by CTest under
# xvfb-run; the lost display has an X server of its own.
#   window_end_session_test.sh <OrvaleQuillmark>
set -u
frontend=$1
root=$(cd "$(mktemp -d)" && pwd -P)
pids=()
trap 'for started in "${pids[@]}"; do kill "$started" 2>/dev/null; done; rm -rf "$root"' EXIT

source "$(dirname "$0")/../checks.sh"
source "$(dirname "$0")/../x_session.sh"

CRLF=$'\r\n'
# The settings a folder starts with, Auto Send to Clipboard on, which a window
# that ends without its shut-down leaves as they are; its shut-down writes
# the delay as the whole number it was taken as.
old_pos=$' 4500 \r\n 6000 \r\n 1000.4 \r\n 0 \r\n 1 \r\n 0 \r\n'
# A program folder whose engine is a stand-in: it notes its process id beside
# the folder, waits for the folder's gate file beside it (20 s at most), then
# writes data.ect's text into message.ect, as a result that tells itself apart
# from the line end of a wipe.
job_folder() { # name
    mkdir "$root/$1"
    cp "$frontend" "$root/$1/"
    printf '#!/bin/sh\necho $$ >"%s.engine"\nn=0\nwhile [ ! -e "%s-gate" ] && [ $n -lt 200 ]; do sleep 0.1; n=$((n + 1)); done\ncp data.ect message.ect\n' \
        "$root/$1" "$root/$1" >"$root/$1/Quillmark"
    chmod +x "$root/$1/Quillmark"
    printf '%s' "$old_pos" >"$root/$1/pos"
    echo "$root/$1"
}
engine_started() { [[ -s "$1.engine" ]]; }
# Whether the folder's stand-in still runs (a process that has ended but not
# been collected yet runs no more).
engine_runs() {
    local engine state
    engine=$(cat "$1.engine" 2>/dev/null) && [[ -n "$engine" ]] || return 1
    state=$(sed 's/.*) //' "/proc/$engine/stat" 2>/dev/null | cut -c1) && [[ -n "$state" && "$state" != Z ]]
}
engine_gone() { ! engine_runs "$1"; }
wiped() { [[ "$(transfer_files "$1")" == wiped ]]; }
# "old" or "new" for a settings file that is whole: the one the folder
# started with, or six lines as the window writes them; else what it holds.
pos_state() { # folder
    if printf '%s' "$old_pos" | cmp -s - "$1/pos"; then
        echo old
    elif [[ "$(wc -l <"$1/pos")" == 6 ]] && ! grep -Evq $'^(-| )[0-9]+(\\.[0-9]+)? \r$' "$1/pos"; then
        echo new
    else
        echo "broken: [$(file_bytes "$1/pos")]"
    fi
}
window_of() { xdotool search --all --onlyvisible --pid "$1" --name '^Orvale Quillmark · (En|De)code$'; }
# Starts the window in a folder as the leader of a process group of its own,
# as a terminal starts a program, and without a core file should it crash: its
# process id in `started`, its X window in `shown` (empty when it never
# showed), focused.
start_window() { # folder
    (cd "$1" && ulimit -c 0 && exec setsid ./OrvaleQuillmark) &
    started=$!
    pids+=("$started")
    shown=
    wait_for_start window_of "$started" || return 1
    shown=$(window_of "$started" | head -1)
    xdotool windowfocus --sync "$shown"
    sleep 0.2 # the start-up focus moves to the upper box after 10 ms
}
# A job typed into the upper box and the key field, Enter; waits for the
# stand-in to run with the text in data.ect.
type_job() { # folder text
    xdotool type "$2"
    key Tab
    xdotool type k
    key Return
    wait_for engine_started "$1"
    wait_for holds "$1/data.ect" "$2$CRLF"
}
holds() { [[ "$(file_bytes "$1")" == "$(printf '%s' "$2" | bytes_of)" ]]; }
# What is left after the window ended during a job: the window, the engine,
# the transfer files, the settings.
after_the_end() { # folder window-pid
    wait_for ended "$2"
    wait_for engine_gone "$1"
    wait_for wiped "$1"
    echo "window $(ended "$2" && echo ended || echo running), engine $(engine_runs "$1" && echo running || echo gone)," \
        "files $(transfer_files "$1"), pos $(pos_state "$1")"
}

# ---- The X server ends: Qt ends the window itself ----
display_file="$root/display-number"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
server=$!
pids+=("$server")
if wait_for test -s "$display_file"; then
    folder=$(job_folder display)
    DISPLAY=:$(cat "$display_file") start_window "$folder"
    window_pid=$started
    if [[ -n "$shown" ]]; then
        DISPLAY=:$(cat "$display_file") type_job "$folder" 'display lost'
        kill "$server"
        check "the X server ended during a job" "$(after_the_end "$folder" "$window_pid")" \
            "window ended, engine gone, files wiped, pos old"
    else
        check "a window showed on the X server of its own" no yes
    fi
else
    check "an X server of its own started" no yes
fi

# ---- Ctrl+\ in the terminal: SIGQUIT to the window's whole group ----
folder=$(job_folder quit)
start_window "$folder"
window_pid=$started
if [[ -n "$shown" ]]; then
    type_job "$folder" 'quit'
    kill -s QUIT -- "-$window_pid"
    check "SIGQUIT to the window's group during a job" "$(after_the_end "$folder" "$window_pid")" \
        "window ended, engine gone, files wiped, pos new"
    wait "$window_pid"
    check "SIGQUIT ends the window as Exit does" "$?" 0
else
    check "a window for SIGQUIT showed" no yes
fi

# ---- A crash, kill -9, and a start right after it ----
for signal in SEGV KILL; do
    folder=$(job_folder "$signal")
    start_window "$folder"
    window_pid=$started
    if [[ -z "$shown" ]]; then
        check "a window for SIG$signal showed" no yes
        continue
    fi
    type_job "$folder" "SIG$signal"
    # Reaped here, so that the shell does not report the end.
    { kill -s "$signal" "$window_pid" && wait "$window_pid"; } 2>/dev/null
    check "SIG$signal to the window during a job" "$(after_the_end "$folder" "$window_pid")" \
        "window ended, engine gone, files wiped, pos old"
done
if [[ -n "$shown" ]]; then
    # Started at once, while the files of the window killed may still be
    # being wiped: the start waits for that, and then opens its window.
    start_window "$folder"
    window_pid=$started
    rm -f "$folder.engine"
    type_job "$folder" 'killed again'
    { kill -s KILL "$window_pid" && wait "$window_pid"; } 2>/dev/null
    start_window "$folder"
    check "a start right after kill -9 shows a window" "$([[ -n "$shown" ]] && echo shown || echo none)" shown
    check "a start right after kill -9 finds the files wiped" "$(transfer_files "$folder")" wiped
    kill "$started" 2>/dev/null
    wait "$started"
fi

# ---- The folder renamed during a job ----
folder=$(job_folder before)
moved="$root/after"
start_window "$folder"
window_pid=$started
if [[ -n "$shown" ]]; then
    xclip -selection clipboard </dev/null
    type_job "$folder" 'moved'
    mv "$folder" "$moved"
    touch "$folder-gate"
    wait_for clipboard_is 'moved'
    check "a folder renamed during a job: the result arrives" \
        "$(xclip -o -selection clipboard 2>/dev/null | bytes_of)" "$(printf 'moved\n' | bytes_of)"
    wait_for wiped "$moved"
    check "a folder renamed during a job: its files wiped where it is now" "$(transfer_files "$moved")" wiped
    key ctrl+q
    wait_for ended "$window_pid"
    check "a folder renamed during a job: the settings written where it is now, nothing at its old name" \
        "$(pos_state "$moved"), $(ls -A "$root" | grep -c '^before$')" "new, 0"
else
    check "a window for the renamed folder showed" no yes
fi

echo "session: $passes passed, $failures failed"
exit $((failures > 0))
