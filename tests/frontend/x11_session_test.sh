#!/bin/bash
# Both programs in a real X server, driven the way a person does: keys typed
# into the window, the clipboard read by another process, the settings file
# read back after Exit. Run by CTest under xvfb-run; the test command fails
# when it did not run.
#   x11_session_test.sh <OrvaleQuillmark> <Quillmark>
set -u
frontend=$1
engine=$2
folder=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$folder"' EXIT
cp "$frontend" "$engine" "$folder/"

source "$(dirname "$0")/../checks.sh"
source "$(dirname "$0")/../x_session.sh"

(cd "$folder" && exec ./OrvaleQuillmark) &
pid=$!
wait_for_start window_named 'Orvale Quillmark · Encode' || { echo "FAIL!  : the window never showed"; exit 1; }
window=$(window_named 'Orvale Quillmark · Encode' | head -1)
xdotool windowfocus --sync "$window"
sleep 0.2 # the start-up focus moves to the upper box after 10 ms

# The upper box is last in the tab order: Tab leads to the key field.
key Tab
xdotool type k
key ctrl+d
wait_for title_is 'Orvale Quillmark · Decode'
check "Ctrl+D switches to Decode" "$(xdotool getwindowname "$window")" 'Orvale Quillmark · Decode'
key Tab
key ctrl+e
wait_for title_is 'Orvale Quillmark · Encode'
check "Ctrl+E switches to Encode" "$(xdotool getwindowname "$window")" 'Orvale Quillmark · Encode'

key Tab
key ctrl+k ctrl+s ctrl+f
key ctrl+t
wait_for window_named 'Interval is now of: 1 seconds'
check "Ctrl+T opens the delay box" "$(window_named 'Interval is now of: 1 seconds' | wc -l)" 1
xdotool type 2
key Return
wait_for no_window_named 'Interval is now of: 1 seconds'

focus_main
key ctrl+h
wait_for window_named 'Orvale Quillmark'
check "Ctrl+H opens Error Help" "$(window_named 'Orvale Quillmark' | wc -l)" 1
key Return
wait_for no_window_named 'Orvale Quillmark'

# A job: "Hi" with the key "kk" (digest 32 + 2 * (107 + 32) = 310). The first
# "k" is pasted from another program with a line end and a second line, as a
# line copied from an editor comes; the key field keeps what comes before the
# line end, and the second "k" is typed after it.
focus_main
key shift+Tab
xdotool type Hi
key Tab
printf 'k\r\nsecond line' | xclip -selection clipboard
# xclip takes the clipboard in the background: the paste waits until it has.
wait_for clipboard_is $'k\r\nsecond line'
key ctrl+v
xdotool type k
key Return
wait_for clipboard_is '22320 32550 3100 '
check "encode job with a pasted key of two lines, clipboard seen from another process" \
    "$(xclip -o -selection clipboard 2>/dev/null)" '22320 32550 3100 '

# Decode mode, the numbers pasted into the upper box (where the switch puts
# the focus), the same key, Enter: the message comes back, with the line end
# that the upper box's text gets when it is written.
key ctrl+d
wait_for title_is 'Orvale Quillmark · Decode'
key ctrl+v
key Tab
xdotool type kk
key Return
wait_for clipboard_is 'Hi'
check "decode job gives the message back" "$(xclip -o -selection clipboard 2>/dev/null | od -An -c | tr -s ' ')" \
    "$(printf 'Hi\n' | od -An -c | tr -s ' ')"

# Ten megabytes of numbers, a long letter encoded with the key "kk" from the
# command line, copied from another program and pasted into the upper box
# (all of it selected, as the focus moving in selects it); the job is started
# while the paste still goes in. data.ect holds the numbers exactly, and the
# real engine gives the letter back.
long_letter="$folder/long letter"
mkdir "$long_letter"
awk 'BEGIN { for (i = 0; i < 36000; i++) printf "line %d of a long letter, with words to wrap it\r\n", i }' \
    >"$long_letter/message.txt"
QUILLMARK_KEY=kk "$engine" encode "$long_letter/message.txt" "$long_letter/numbers.txt" 2>/dev/null
xclip -quiet -selection clipboard -i "$long_letter/numbers.txt" >/dev/null 2>&1 &
long_holder=$!
wait_for bash -c "xclip -o -selection clipboard 2>/dev/null | cmp -s - '$long_letter/numbers.txt'"
key Tab
key ctrl+v
key Tab
xdotool type kk
key Return
{ cat "$long_letter/numbers.txt"; printf '\r\n'; } >"$long_letter/data.ect"
wait_for cmp -s "$folder/data.ect" "$long_letter/data.ect"
check "ten megabytes pasted reach data.ect exactly ($(wc -c <"$long_letter/numbers.txt") bytes)" \
    "$(cmp "$folder/data.ect" "$long_letter/data.ect" 2>&1 && echo same)" same
tr -d '\r' <"$long_letter/message.txt" >"$long_letter/message-lf.txt"
wait_for bash -c "xclip -o -selection clipboard 2>/dev/null | cmp -s - '$long_letter/message-lf.txt'"
check "the engine gives the long letter back from them" \
    "$(xclip -o -selection clipboard 2>/dev/null | cmp - "$long_letter/message-lf.txt" 2>&1 && echo same)" same
kill "$long_holder" 2>/dev/null
rm -rf "$long_letter"

# Ctrl+A from inside the upper box opens the about box, which closes by itself.
# The job left the focus in the lower box; the upper box comes next.
key Tab
key ctrl+a
wait_for window_named 'About Orvale Quillmark'
check "Ctrl+A opens the about box" \
    "$(window_named 'About Orvale Quillmark' | wc -l)" 1
wait_for no_window_named 'About Orvale Quillmark'
check "the about box closed by itself" "$(window_named 'About Orvale Quillmark' | wc -l)" 0

focus_main
# The last job wiped the transfer files: other content, so that Exit has to wipe them.
for file in key.ect data.ect message.ect; do
    printf 'left over\r\n' >"$folder/$file"
done
key ctrl+q
wait_for bash -c "! kill -0 $pid"
check "Exit ends the program" "$(kill -0 "$pid" 2>/dev/null && echo running || echo ended)" ended
check "settings written at Exit" "$(tail -n 4 "$folder/pos" 2>/dev/null | od -An -c | tr -s ' ')" \
    "$(printf ' 2000 \r\n 1 \r\n 1 \r\n 1 \r\n' | od -An -c | tr -s ' ')"
for file in key.ect data.ect message.ect; do
    check "$file wiped at Exit" "$(od -An -c "$folder/$file" | tr -s ' ')" " \r \n"
done

# Started again, the program finds its options where they were left.
(cd "$folder" && exec ./OrvaleQuillmark) &
pid=$!
if wait_for_start window_named 'Orvale Quillmark · Encode'; then
    # Read at start-up; the second Exit must write it anew.
    rm -f "$folder/pos"
    focus_main
    key ctrl+t
    wait_for window_named 'Interval is now of: 2 seconds'
    check "the delay restored" "$(window_named 'Interval is now of: 2 seconds' | wc -l)" 1
    key Escape
    wait_for no_window_named 'Interval is now of: 2 seconds'
    focus_main
    # Options kept: the key is hidden, the result goes to the clipboard.
    xclip -selection clipboard </dev/null
    key Tab
    xdotool type k
    key Return
    wait_for clipboard_is '1710 '
    check "Auto Send to Clipboard restored" "$(xclip -o -selection clipboard 2>/dev/null)" '1710 '
    focus_main
    key ctrl+q
    wait_for bash -c "! kill -0 $pid"
    check "Exit ends the restarted program" "$(kill -0 "$pid" 2>/dev/null && echo running || echo ended)" ended
    check "the options saved again" "$(tail -n 4 "$folder/pos" 2>/dev/null | od -An -c | tr -s ' ')" \
        "$(printf ' 2000 \r\n 1 \r\n 1 \r\n 1 \r\n' | od -An -c | tr -s ' ')"
else
    check "the window showed again" "no" "yes"
fi

# ---- Desktop: a saved position off the screen, the icon, Always on Top ----
# Self-contained: its own program folder, and a window manager (openbox) for
# the frame and the "above" state, which only a window manager keeps.
desktop_folder=$(mktemp -d)
cp "$frontend" "$engine" "$desktop_folder/"
# Saved 3000 px down and 4000 px right of the 1024 x 768 screen; not on top.
printf ' 45000 \r\n 60000 \r\n 1000 \r\n 0 \r\n 0 \r\n 0 \r\n' >"$desktop_folder/pos"
# The client area's place and size: x y width height.
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}
# The same geometry twice, 0.2 s apart: the window manager has placed the window.
settled_geometry() {
    local previous current
    previous=$(client_geometry "$1")
    for _ in $(seq 50); do
        sleep 0.2
        current=$(client_geometry "$1")
        [[ "$current" == "$previous" ]] && break
        previous=$current
    done
    echo "$current"
}
if command -v openbox >/dev/null && command -v xprop >/dev/null && command -v xwininfo >/dev/null; then
    start_window_manager
    (cd "$desktop_folder" && exec ./OrvaleQuillmark) &
    desktop_pid=$!
    if wait_for_start window_named 'Orvale Quillmark · Encode'; then
        desktop_window=$(window_named 'Orvale Quillmark · Encode' | head -1)
        wait_for xprop -id "$desktop_window" -notype _NET_FRAME_EXTENTS
        before=$(settled_geometry "$desktop_window")
        # The frame: 1024 x 768 less what it adds around the client area.
        read -r left right top bottom <<<"$(xprop -id "$desktop_window" -notype _NET_FRAME_EXTENTS | tr -dc '0-9 ')"
        read -r x y width height <<<"$before"
        frame="$((x - left)) $((y - top)) $((x + width + right)) $((y + height + bottom))"
        check "a window saved off the screen starts wholly on it (frame's left, top, right, bottom)" \
            "$(awk '{print ($1 >= 0 && $2 >= 0 && $3 <= 1024 && $4 <= 768) ? "on" : $0}' <<<"$frame")" on
        check "the window shows the program's icon" \
            "$(xprop -id "$desktop_window" _NET_WM_ICON | grep -c 'Icon (16 x 16)')" 1
        xdotool windowfocus --sync "$desktop_window"
        key ctrl+f
        wait_for is_above "$desktop_window"
        check "Always on Top: the window manager keeps the window above" \
            "$(is_above "$desktop_window" && echo above || echo not)" above
        check "Always on Top: the same X window" "$(window_named 'Orvale Quillmark · Encode' | head -1)" \
            "$desktop_window"
        check "Always on Top: the window stays where it was" "$(client_geometry "$desktop_window")" "$before"
        check "Always on Top: the window keeps the focus" "$(xdotool getwindowfocus)" "$desktop_window"
        key ctrl+f
        wait_for is_not_above "$desktop_window"
        check "Always on Top off: the window is no longer above" \
            "$(is_above "$desktop_window" && echo above || echo not)" not
        check "Always on Top off: the same X window" "$(window_named 'Orvale Quillmark · Encode' | head -1)" \
            "$desktop_window"
        key ctrl+f
        wait_for is_above "$desktop_window"
        key ctrl+q
        wait_for bash -c "! kill -0 $desktop_pid"
        check "Always on Top saved at Exit" "$(sed -n 6p "$desktop_folder/pos" | od -An -c | tr -s ' ')" \
            "$(printf ' 1 \r\n' | od -An -c | tr -s ' ')"
    else
        check "the window showed under a window manager" "no" "yes"
    fi
    kill "$desktop_pid" "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
else
    check "openbox, xprop and xwininfo for the desktop checks" "missing" "present"
fi
rm -rf "$desktop_folder"
# ---- end of the desktop checks ----

# ---- One window per program folder, its end, and an engine slower than the delay ----
# Self-contained: program folders of its own under one root, openbox for the
# activation and the minimising. The engine is a stand-in that hands the
# message back as its result, so that the result is known exactly, and that
# takes longer than the delay.
jobs_root=$(cd "$(mktemp -d)" && pwd -P)
jobs_pids=()
end_jobs_section() {
    touch "$jobs_root"/{first,switch,late}-gate 2>/dev/null
    for started_pid in "${jobs_pids[@]}"; do kill "$started_pid" 2>/dev/null; done
    jobs_pids=()
    rm -rf "$jobs_root"
}
trap 'kill "$pid" 2>/dev/null; end_jobs_section; rm -rf "$folder"' EXIT
# A program folder of both programs, the engine replaced by the stand-in.
jobs_folder() { # name
    mkdir "$jobs_root/$1"
    cp "$frontend" "$engine" "$jobs_root/$1/"
    echo "$jobs_root/$1"
}
# The stand-in engine of a folder: it takes data.ect (the upper box's text and
# CR LF) as its result at once, then notes its process id beside the folder;
# after SECONDS, or, given a gate, once the gate file exists (at most 20 s),
# it writes that result into message.ect. Taken at the start, the result is
# not the CR LF of a wipe: a stand-in that outlives a wipe leaves a trace.
slow_engine() { # folder seconds|gate
    local wait="sleep $2"
    [[ "$2" == /* ]] && wait="n=0; while [ ! -e '$2' ] && [ \$n -lt 200 ]; do sleep 0.1; n=\$((n + 1)); done"
    rm -f "$1.engine"
    printf '#!/bin/sh\ncp data.ect "%s.result"\necho $$ >"%s.engine"\n%s\ncp "%s.result" message.ect\n' \
        "$1" "$1" "$wait" "$1" >"$1/Quillmark"
    chmod +x "$1/Quillmark"
}
# Whether the last stand-in of a folder has started, and whether it still runs
# (a process that has ended but not been collected yet runs no more).
engine_started() { [[ -s "$1.engine" ]]; }
engine_runs() {
    local state
    state=$(sed 's/.*) //' "/proc/$(cat "$1.engine" 2>/dev/null)/stat" 2>/dev/null | cut -c1) && [[ -n "$state" && "$state" != Z ]]
}
engine_gone() { ! engine_runs "$1"; }
engine_state() { engine_runs "$1" && echo running || echo ended; }
window_of() { xdotool search --all --onlyvisible --pid "$1" --name '^Orvale Quillmark · (En|De)code$'; }
# Starts the window in a folder: its process id in `started`, its X window in
# `shown` (empty when it never showed). One at a time, each waited for until
# the window manager has given it the focus, so that no window shown later
# takes the keys typed into another.
start_window() { # folder
    (cd "$1" && exec ./OrvaleQuillmark) &
    started=$!
    jobs_pids+=("$started")
    shown=
    wait_for_start window_of "$started" || return 1
    shown=$(window_of "$started" | head -1)
    wait_for active_is "$shown"
}
active_is() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }
wm_state_is() { xprop -id "$1" WM_STATE | grep -q "window state: $2"; }
holds() { [[ "$(file_bytes "$1")" == "$(printf '%s' "$2" | bytes_of)" ]]; }
now_ms() { echo $((${EPOCHREALTIME//[.,]/} / 1000)); }
sleep_until() { # ms
    local left=$(($1 - $(now_ms)))
    ((left > 0)) && sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
}
# A job typed into a window whose focus is in the upper box: the text, Tab to
# the key field, the key (none: the one there), Enter; waits for the stand-in
# to have started.
type_job() { # folder text key
    xdotool type "$2"
    key Tab
    [[ -n "$3" ]] && xdotool type "$3"
    key Return
    wait_for engine_started "$1"
}
# Puts a text on the clipboard from a process of the section's own, which
# holds it until another program takes the clipboard or the section ends.
clipboard_holder=
hold_clipboard() { # text
    [[ -n "$clipboard_holder" ]] && kill "$clipboard_holder" 2>/dev/null
    printf '%s' "$1" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
    clipboard_holder=$!
    jobs_pids+=("$clipboard_holder")
    wait_for clipboard_is "$1"
}
CRLF=$'\r\n'
# Opens a gate once a stand-in of the test's own, in a folder of no window,
# waits on it too; when that one has written its result, a stand-in that a
# window left alive would have written its own.
open_gate() { # gate
    local control="$jobs_root/control-${1##*/}"
    mkdir -p "$control"
    printf 'control\r\n' >"$control/data.ect"
    slow_engine "$control" "$1"
    (cd "$control" && exec ./Quillmark) &
    jobs_pids+=("$!")
    wait_for engine_started "$control"
    touch "$1"
    wait_for holds "$control/message.ect" "control$CRLF"
}

if command -v openbox >/dev/null && command -v xprop >/dev/null; then
    start_window_manager
    jobs_wm=$wm_pid
    jobs_pids+=("$jobs_wm")

    # A window with a job under way, and the window of another folder over it.
    first_folder=$(jobs_folder first)
    other_folder=$(jobs_folder other)
    slow_engine "$first_folder" "$jobs_root/first-gate"
    start_window "$first_folder"
    first_pid=$started
    first_window=$shown
    start_window "$other_folder"
    other_pid=$started
    other_window=$shown
    check "a start from another folder, a window running, shows a window of its own" \
        "$([[ -n "$other_window" ]] && echo shown || echo none)" shown
    if [[ -n "$first_window" && -n "$other_window" ]]; then
        xdotool windowactivate --sync "$first_window"
        sleep 0.2 # the start-up focus moves to the upper box after 10 ms
        key ctrl+s
        hold_clipboard before
        type_job "$first_folder" 'one window' k
        wait_for holds "$first_folder/data.ect" "one window$CRLF"
        xdotool windowactivate --sync "$other_window"
        wait_for active_is "$other_window"
        active_before=$(xdotool getactivewindow)
        before=$(folder_state "$first_folder")
        check "a second start during a job ends by itself" "$(start_again "$first_folder")" "ended with 0"
        check "a second start during a job touches nothing in the folder" \
            "$(folder_state "$first_folder")" "$before"
        check "a second start during a job leaves the stand-in running" \
            "$(engine_state "$first_folder")" running
        wait_for active_is "$first_window"
        check "a second start brings the first window forward (active window before, after)" \
            "$active_before $(xdotool getactivewindow)" "$other_window $first_window"
        touch "$jobs_root/first-gate"
        wait_for clipboard_is 'one window'
        check "the first window's job hands on its result after the second start" \
            "$(xclip -o -selection clipboard 2>/dev/null | bytes_of)" "$(printf 'one window\n' | bytes_of)"
        check "the transfer files wiped after the job" "$(transfer_files "$first_folder")" wiped
        check "the second start showed no window" "$(window_of "$first_pid" | wc -l) $(window_named \
            'Orvale Quillmark · (En|De)code' | wc -l)" "1 2"

        # Minimised, the first window comes back for a second start.
        xdotool windowminimize --sync "$first_window"
        wait_for wm_state_is "$first_window" Iconic
        state_before=$(xprop -id "$first_window" WM_STATE | grep -o 'window state: .*')
        before=$(folder_state "$first_folder")
        check "a second start while the window is minimised ends by itself" \
            "$(start_again "$first_folder")" "ended with 0"
        wait_for wm_state_is "$first_window" Normal
        check "a second start restores the minimised window (state before, after)" \
            "$state_before, $(xprop -id "$first_window" WM_STATE | grep -o 'window state: .*')" \
            "window state: Iconic, window state: Normal"
        wait_for active_is "$first_window"
        check "a second start makes the restored window the active one" \
            "$(xdotool getactivewindow)" "$first_window"
        check "a second start while the window is minimised touches nothing in the folder" \
            "$(folder_state "$first_folder")" "$before"
        check "no settings file from the second starts" "$([[ -e "$first_folder/pos" ]] && echo written || echo none)" none

        # The engine ends after the tick (the delay is 1 s): the job waits for it.
        slow_engine "$first_folder" 2.5
        hold_clipboard before
        xdotool windowactivate --sync "$first_window"
        key Tab # from the result box to the upper box
        key ctrl+End
        type_job "$first_folder" ' late' ''
        wait_for clipboard_is 'one window late'
        check "a slow engine's late result reaches the clipboard whole" \
            "$(xclip -o -selection clipboard 2>/dev/null | bytes_of)" "$(printf 'one window late\n' | bytes_of)"
        check "a slow engine's job wipes the transfer files" "$(transfer_files "$first_folder")" wiped
        check "a slow engine's job leaves no engine running" \
            "$(engine_state "$first_folder")" ended

        # Decode chosen just before the tick, the engine still running: the
        # job ends there, and nothing of it comes later.
        slow_engine "$first_folder" "$jobs_root/switch-gate"
        hold_clipboard mine
        key Tab Tab # through the upper box to the key field
        key Return
        job_started=$(now_ms)
        wait_for engine_started "$first_folder"
        sleep_until $((job_started + 750))
        engine_before=$(engine_state "$first_folder")
        key ctrl+d
        window=$first_window wait_for title_is 'Orvale Quillmark · Decode'
        check "Ctrl+D during a job switches to Decode" "$(xdotool getwindowname "$first_window")" \
            'Orvale Quillmark · Decode'
        check "Ctrl+D during a job ends its engine (before, after)" \
            "$engine_before, $(engine_state "$first_folder")" "running, ended"
        open_gate "$jobs_root/switch-gate"
        sleep 0.5 # a job still under way would hand on the result at once
        check "Ctrl+D during a job: nothing of it reaches the clipboard" \
            "$(xclip -o -selection clipboard 2>/dev/null)" mine
        check "Ctrl+D during a job: the transfer files stay wiped" "$(transfer_files "$first_folder")" wiped
    else
        check "the first folder's window showed" "$([[ -n "$first_window" ]] && echo shown || echo none)" shown
    fi
    kill "$first_pid" "$other_pid" 2>/dev/null
    wait "$first_pid" "$other_pid" 2>/dev/null

    # Ended by a signal or killed while the engine runs (it waits for a gate
    # that opens only after). SIGHUP comes after the tick, while the job waits
    # for the engine; the others before it.
    declare -A ending_folder ending_pid ending_window engine_at_signal
    for signal in HUP TERM INT KILL; do
        ending_folder[$signal]=$(jobs_folder "$signal")
        slow_engine "${ending_folder[$signal]}" "$jobs_root/late-gate"
        start_window "${ending_folder[$signal]}"
        ending_pid[$signal]=$started
        ending_window[$signal]=$shown
    done
    for signal in HUP TERM INT KILL; do
        if [[ -z "${ending_window[$signal]}" ]]; then
            check "a window for SIG$signal showed" no yes
            continue
        fi
        # Once a window has ended no window is active, which xdotool reports while it waits.
        xdotool windowactivate --sync "${ending_window[$signal]}" 2>/dev/null
        type_job "${ending_folder[$signal]}" "SIG$signal job" "k$signal"
        job_started=$(now_ms)
        wait_for holds "${ending_folder[$signal]}/data.ect" "SIG$signal job$CRLF"
        [[ $signal == HUP ]] && hup_started=$job_started && continue
        engine_at_signal[$signal]=$(engine_state "${ending_folder[$signal]}")
        # Reaped here, so that the shell does not report the kill.
        { kill -s "$signal" "${ending_pid[$signal]}" && [[ $signal == KILL ]] && wait "${ending_pid[$signal]}"; } 2>/dev/null
        # A logout sends SIGHUP right after SIGTERM: it must not cut the wipe short.
        [[ $signal == TERM ]] && kill -s HUP "${ending_pid[$signal]}" 2>/dev/null
    done
    sleep_until $((${hup_started:-0} + 1500))
    engine_at_signal[HUP]=$(engine_state "${ending_folder[HUP]}")
    kill -s HUP "${ending_pid[HUP]}"
    for signal in HUP TERM INT; do
        wait_for ended "${ending_pid[$signal]}"
        check "SIG$signal during a job ends the window" \
            "$(ended "${ending_pid[$signal]}" && echo ended || echo running)" ended
        check "SIG$signal during a job ends the engine (at the signal, after)" \
            "${engine_at_signal[$signal]:-}, $(engine_state "${ending_folder[$signal]}")" "running, ended"
        check "SIG$signal during a job wipes the transfer files" "$(transfer_files "${ending_folder[$signal]}")" wiped
        check "SIG$signal during a job writes the settings" \
            "$([[ -s "${ending_folder[$signal]}/pos" ]] && echo written || echo none)" written
    done
    # Killed, the window's engine dies with it, and its guardian wipes the
    # files, then lets the claim on the folder go: the next start shows a
    # window and wipes what was left there since.
    kill_folder=${ending_folder[KILL]}
    wait_for ended "${ending_pid[KILL]}"
    wait_for engine_gone "$kill_folder"
    check "kill -9 of the window ends its engine (at the signal, after)" \
        "${engine_at_signal[KILL]:-}, $(engine_state "$kill_folder")" "running, ended"
    wait_for flock -n "$kill_folder" true
    check "kill -9 of the window during a job: its files wiped after it" "$(transfer_files "$kill_folder")" wiped
    printf 'left over\r\n' >"$kill_folder/message.ect"
    left=$([[ "$(transfer_files "$kill_folder")" == wiped ]] && echo nothing || echo something)
    start_window "$kill_folder"
    restarted_pid=$started
    check "after kill -9 a start from the same folder shows a window" \
        "$([[ -n "$shown" ]] && echo shown || echo none)" shown
    check "after kill -9 the next start wipes what was left (left, then)" \
        "$left, $(transfer_files "$kill_folder")" "something, wiped"
    open_gate "$jobs_root/late-gate"
    sleep 0.3 # the stand-ins look at the gate every 0.1 s
    for signal in HUP TERM INT KILL; do
        check "SIG$signal during a job: no late result in the folder" \
            "$(transfer_files "${ending_folder[$signal]}")" wiped
    done
    kill "$restarted_pid" "$jobs_wm" 2>/dev/null
    wait "$restarted_pid" "$jobs_wm" 2>/dev/null
else
    check "openbox and xprop for the checks of one window per folder" "missing" "present"
fi
end_jobs_section
# ---- end of the checks of one window per folder ----

# ---- A program folder whose name is no valid UTF-8 ----
odd_root=$(mktemp -d)
odd_folder="$odd_root/"$'caf\xe9 \xff'
mkdir "$odd_folder"
cp "$frontend" "$engine" "$odd_folder/"
(cd "$odd_folder" && exec ./OrvaleQuillmark) &
odd_pid=$!
if wait_for_start window_named 'Orvale Quillmark · Encode'; then
    focus_main
    sleep 0.2 # the start-up focus moves to the upper box after 10 ms
    xclip -selection clipboard </dev/null
    key ctrl+s
    xdotool type Hi
    key Tab
    xdotool type kk
    key Return
    wait_for clipboard_is '22320 32550 3100 '
    check "a job in a folder whose name is no UTF-8" "$(xclip -o -selection clipboard 2>/dev/null)" '22320 32550 3100 '
    (cd "$odd_folder" && timeout 10 ./OrvaleQuillmark)
    check "a second start there ends by itself" "$?" 0
    # Characters the code page cannot hold, pasted: the notice of what became
    # of them takes no click, so a click on the key field puts the key there.
    focus_main
    key alt+c
    sleep 0.3 # Clear All moves the focus to the upper box
    printf 'Привет, мир' | xclip -selection clipboard
    wait_for clipboard_is 'Привет, мир'
    key ctrl+v
    sleep 0.5 # the paste is read from xclip, another process
    # The key field's middle, below the menu bar: what the window is taller than its 314-pixel client area.
    menu_bar=$(($(xwininfo -id "$window" | awk '/^ *Height:/ {print $NF}') - 314))
    xdotool mousemove --window "$window" 244 $((156 + menu_bar)) click 1
    xdotool type secret
    key Return
    # "secret": digest 32 * 7 + 646 = 870; "?" 63, "," 44, " " 32, the line end 10.
    question='54810 '
    wait_for clipboard_is "${question}${question}${question}${question}${question}${question}38280 27840 ${question}${question}${question}8700 "
    check "after a paste that the notice tells of, a click on the key field puts the key there" \
        "$(xclip -o -selection clipboard 2>/dev/null)" \
        "${question}${question}${question}${question}${question}${question}38280 27840 ${question}${question}${question}8700 "
    focus_main
    key ctrl+q
    wait_for bash -c "! kill -0 $odd_pid"
    check "the settings written there at Exit" "$(sed -n 5p "$odd_folder/pos" | od -An -c | tr -s ' ')" \
        "$(printf ' 1 \r\n' | od -An -c | tr -s ' ')"
    for file in key.ect data.ect message.ect; do
        check "$file wiped there at Exit" "$(od -An -c "$odd_folder/$file" | tr -s ' ')" " \r \n"
    done
else
    check "the window showed in a folder whose name is no UTF-8" "no" "yes"
fi
kill "$odd_pid" 2>/dev/null
rm -rf "$odd_root"
# ---- end of the odd folder name ----

echo "session: $passes passed, $failures failed"
exit $((failures > 0))
