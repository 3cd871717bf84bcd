#!/bin/bash
# The window under a Wayland compositor: weston, on its X11 backend in the X
# server that xvfb-run gives, so that keys typed there with xdotool reach the
# focused Wayland window through the compositor's own seat. The clipboard is
# the compositor's, read by wl-paste, another process. Weston runs X programs
# too, through its Xwayland.
#   wayland_session_test.sh <OrvaleQuillmark> <Quillmark> <flock_fails.so>
#
# What can be seen of Qt's title bar from outside is the window geometry the
# window gives the compositor: with a title bar of Qt's (which has a
# maximise button, whatever the window's flags) it is the client area and
# the bar's margins; without, the client area alone, 490 pixels wide. The
# protocol messages come from libwayland's own log (WAYLAND_DEBUG).
set -u
frontend=$1 engine=$2 flock_fails=$3
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

source "$(dirname "$0")/../checks.sh"
source "$(dirname "$0")/../x_session.sh"

# A runtime folder of the session's own, as a login makes it.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=quillmark-session
unset QT_QPA_PLATFORM QT_WAYLAND_DISABLE_WINDOWDECORATION
weston --backend=x11-backend.so --use-pixman --xwayland --socket="$WAYLAND_DISPLAY" --idle-time=0 \
    --width=1024 --height=768 >"$work/weston.log" 2>&1 &
pids+=("$!")
wait_for test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || { echo "FAIL!  : weston did not start"; exit 1; }
# Its output is a window of the X server, which takes the keys typed there.
wait_for xdotool search --onlyvisible --classname '^weston-1$' || { echo "FAIL!  : weston's output never showed"; exit 1; }
weston_output=$(xdotool search --onlyvisible --classname '^weston-1$' | head -1)

# wl-paste takes the keyboard for a moment to read the clipboard (weston
# hands the clipboard only to the window that has the keyboard).
paste_is() { [[ "$(timeout 5 wl-paste -n 2>/dev/null)" == "$1" ]]; }
# A program folder of both programs, its settings file holding LINES if given.
program_folder() { # name [pos lines]
    mkdir "$work/$1"
    cp "$frontend" "$engine" "$work/$1/"
    [[ -n "${2:-}" ]] && printf '%s' "$2" >"$work/$1/pos"
    echo "$work/$1"
}
# Starts the window in a folder with the given environment; its process id in
# `started`, what it writes to stderr in <folder>.log.
start_window() { # folder [VAR=value...]
    local folder=$1
    shift
    (cd "$folder" && exec env "$@" ./OrvaleQuillmark 2>"$folder.log") &
    started=$!
    pids+=("$started")
}
# The window has had the keyboard, or has it now: the compositor said so to its surface.
has_keyboard() { grep -q 'wl_keyboard@[0-9]*\.enter' "$1.log"; }
has_keyboard_now() { [[ "$(grep -o 'wl_keyboard@[0-9]*\.\(enter\|leave\)' "$1.log" | tail -1)" == *enter ]]; }
# Ends a window as a logout does, and waits for it.
end_window() { kill -TERM "$1" 2>/dev/null && wait_for ended "$1"; }
CRLF=$'\r\n'
# A sanitizer's runtime, where the programs have one, comes after the preloaded library.
preload_asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
saved=" 1500 $CRLF 3000 $CRLF 1000 $CRLF 0 $CRLF 1 $CRLF 0 $CRLF"

# ---- The window system chosen ----
# Where X programs run too (DISPLAY), the window goes through X; without X,
# or where the user chose Wayland, it talks Wayland.
chosen=$(program_folder chosen)
start_window "$chosen" WAYLAND_DEBUG=client
wait_for bash -c "xdotool search --onlyvisible --pid $started --name '^Orvale Quillmark · Encode\$'"
check "no platform chosen, DISPLAY set: the window is an X window" \
    "$(xdotool search --onlyvisible --pid "$started" --name '^Orvale Quillmark · Encode$' | wc -l)" 1
check "... and says nothing in Wayland" "$(grep -c 'xdg_toplevel' "$chosen.log")" 0
# A second start from an X launcher, with its startup id: the first window
# tells the launcher that the start is complete, as the second shows none.
x_window=$(xdotool search --onlyvisible --pid "$started" --name '^Orvale Quillmark · Encode$' | head -1)
stdbuf -oL xev -root -event property >"$work/root-events" 2>&1 &
pids+=("$!")
# Listening once it sees a change of the root window's own.
xev_listens() {
    xprop -root -f _QUILLMARK_TEST_READY 8s -set _QUILLMARK_TEST_READY yes
    grep -q PropertyNotify "$work/root-events"
}
wait_for xev_listens
check "a second start from an X launcher ends by itself" \
    "$(start_again "$chosen" DESKTOP_STARTUP_ID=launcher-1_TIME100)" "ended with 0"
startup_ended() {
    grep -A1 "synthetic YES, window $(printf '0x%x' "$x_window")," "$work/root-events" | grep -q _NET_STARTUP_INFO_BEGIN
}
wait_for startup_ended
check "the first window ends the launcher's startup notification" \
    "$(startup_ended && echo ended || echo "not ended")" ended
end_window "$started"
start_window "$chosen" -u DISPLAY WAYLAND_DEBUG=client
wait_for has_keyboard "$chosen"
check "no platform chosen, no DISPLAY: the window is a Wayland window" \
    "$(has_keyboard "$chosen" && echo wayland || echo none)" wayland
end_window "$started"

# ---- Through weston's Xwayland ----
# Its window manager keeps no list of the windows it manages, so a second
# start finds no mark of the first window's there; it asks the window itself.
xwayland_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1; }
wait_for test -n "$(xwayland_display)"
xdisplay=$(xwayland_display)
through=$(program_folder xwayland "$saved")
start_window "$through" DISPLAY="$xdisplay" QT_LOGGING_RULES=quillmark.folder.info=true
if wait_for bash -c "DISPLAY=$xdisplay xdotool search --onlyvisible --pid $started --name '^Orvale Quillmark · Encode\$'"; then
    check "through Xwayland, the window manager lists no windows" \
        "$(DISPLAY="$xdisplay" xprop -root _NET_CLIENT_LIST 2>&1 | grep -c 'window id')" 0
    before=$(folder_state "$through")
    check "through Xwayland, a second start ends by itself" "$(start_again "$through" DISPLAY="$xdisplay")" \
        "ended with 0"
    wait_for grep -q 'asked to come forward' "$through.log"
    check "through Xwayland, the first window is asked to come forward" \
        "$(grep -c 'asked to come forward' "$through.log")" 1
    check "through Xwayland, the second start touches nothing in the folder" "$(folder_state "$through")" "$before"

    # The about box opens without taking the keyboard: a job typed while it
    # is open still reaches the window (Auto Send is on).
    xdotool windowfocus --sync "$weston_output"
    key ctrl+a
    wait_for bash -c "DISPLAY=$xdisplay xdotool search --onlyvisible --name '^About Orvale Quillmark\$'"
    xdotool type Hi
    key Tab
    xdotool type kk
    key Return
    x_paste_is() { [[ "$(DISPLAY="$xdisplay" xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
    wait_for x_paste_is '22320 32550 3100 '
    check "through Xwayland, typed with the about box open, a job gives its result" \
        "$(DISPLAY="$xdisplay" xclip -o -selection clipboard 2>/dev/null)" '22320 32550 3100 '
else
    check "the window showed through Xwayland" no yes
fi
end_window "$started"

# ---- Native Wayland, chosen by the user ----
folder=$(program_folder wayland "$saved")
start_window "$folder" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client QT_LOGGING_RULES=quillmark.folder.info=true
first=$started
if wait_for has_keyboard "$folder"; then
    xdotool windowfocus --sync "$weston_output"
    sleep 0.2 # the start-up focus moves to the upper box after 10 ms
    geometry=$(grep -o 'set_window_geometry([0-9, ]*)' "$folder.log" | tail -1)
    check "no title bar of Qt's: the window geometry is the client area, 490 pixels wide" \
        "$(sed -E 's/.*\(0, 0, ([0-9]+), [0-9]+\)/\1/' <<<"$geometry")" 490
    height=$(sed -E 's/.*\(0, 0, [0-9]+, ([0-9]+)\)/\1/' <<<"$geometry")
    check "a fixed size, which a compositor offers no maximise for (smallest, largest)" \
        "$(grep -o 'set_m[ai][nx]_size([0-9, ]*)' "$folder.log" | sort -u | tr '\n' ' ')" \
        "set_max_size(490, $height) set_min_size(490, $height) "
    check "the window never asks to be maximised" "$(grep -c 'set_maximized' "$folder.log")" 0

    # A job with the real engine: "Hi", the key "kk" (digest 310); Auto Send is on.
    xdotool type Hi
    key Tab
    xdotool type kk
    key Return
    wait_for paste_is '22320 32550 3100 '
    check "an encode job's result on the compositor's clipboard" "$(timeout 5 wl-paste -n 2>/dev/null)" \
        '22320 32550 3100 '
    wait_for bash -c "[[ \"\$(od -An -c '$folder/message.ect' | tr -s ' ')\" == ' \\r \\n' ]]"
    check "the job wipes the transfer files" "$(transfer_files "$folder")" wiped

    # A second start, with a launcher's activation token and without locks.
    before=$(folder_state "$folder")
    check "a second start ends by itself" "$(start_again "$folder" XDG_ACTIVATION_TOKEN=launcher-token-1)" \
        "ended with 0"
    wait_for grep -q 'asked to come forward, with an activation token' "$folder.log"
    check "the first window is asked to come forward, with the launcher's token" \
        "$(grep -c 'asked to come forward, with an activation token' "$folder.log")" 1
    check "the preloaded flock() fails, as on a file system without locks" \
        "$(LD_PRELOAD="$flock_fails" ASAN_OPTIONS="$preload_asan_options" flock -n "$work/free" true 2>/dev/null \
            && echo locked || echo failed)" failed
    check "without locks, a second start ends by itself" \
        "$(start_again "$folder" LD_PRELOAD="$flock_fails" ASAN_OPTIONS="$preload_asan_options")" "ended with 0"
    wait_for grep -q 'asked to come forward, without an activation token' "$folder.log"
    check "without locks, the first window is asked to come forward" \
        "$(grep -c 'asked to come forward, without' "$folder.log")" 1
    check "the second starts touch nothing in the folder" "$(folder_state "$folder")" "$before"

    # The about box, which weston gives the keyboard: what is typed while it
    # is open goes on into the main window. wl-paste had the keyboard last;
    # Decode mode puts the focus in the upper box.
    wait_for has_keyboard_now "$folder"
    key ctrl+d
    key ctrl+a
    wait_for grep -q 'set_title("About Orvale Quillmark")' "$folder.log"
    xdotool type '22320 32550 3100'
    key Tab
    xdotool type kk
    key Return
    wait_for paste_is 'Hi'
    check "typed with the about box open, a decode job gives the message back" \
        "$(timeout 5 wl-paste -n 2>/dev/null | od -An -c | tr -s ' ')" "$(printf 'Hi\n' | od -An -c | tr -s ' ')"

    end_window "$first"
    check "the window ends at a logout's signal" "$(ended "$first" && echo ended || echo running)" ended
    check "the saved position kept, where Wayland tells no window its own" \
        "$(head -c 16 "$folder/pos" | file_bytes /dev/stdin)" "$(printf ' 1500 \r\n 3000 \r\n' | od -An -c | tr -s ' ')"
    check "the transfer files wiped at the end" "$(transfer_files "$folder")" wiped
else
    check "the Wayland window showed" no yes
fi

# A first start with no settings file: the window opens centred on the
# compositor's 1024 x 768 output, and that position is what is saved.
fresh=$(program_folder fresh)
start_window "$fresh" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client
if wait_for has_keyboard "$fresh"; then
    height=$(grep -o 'set_window_geometry([0-9, ]*)' "$fresh.log" | tail -1 | sed -E 's/.*, ([0-9]+)\)/\1/')
    end_window "$started"
    # (1024 - 490) / 2 = 267 pixels; (768 - height) / 2, a half pixel away from 0.
    top=$(((768 - height + 1) / 2 * 15))
    check "with no settings, the centred position is saved (top, left in twips)" \
        "$(head -n 2 "$fresh/pos" | tr -d ' \r' | tr '\n' ' ')" "$top 4005 "
else
    check "the Wayland window showed with no settings file" no yes
fi

# ---- The compositor gone during a job ----
# Qt ends the program at once when its Wayland connection breaks (_exit, so
# no exit handler of the window runs): the window's guardian wipes the files
# and ends the engine all the same. Last, as it ends weston. A delay of 20 s
# keeps the key and the text in the folder while the compositor goes.
lost=$(program_folder lost " 1500 $CRLF 3000 $CRLF 20000 $CRLF 0 $CRLF 1 $CRLF 0 $CRLF")
start_window "$lost" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client
if wait_for has_keyboard "$lost"; then
    xdotool windowfocus --sync "$weston_output"
    sleep 0.2 # the start-up focus moves to the upper box after 10 ms
    xdotool type Hi
    key Tab
    xdotool type kk
    key Return
    wait_for grep -q kk "$lost/key.ect"
    check "during the job the key is in key.ect" "$(sed -n 2p "$lost/key.ect" | tr -d '\r')" kk
    kill -KILL "${pids[0]}" # weston
    wait_for ended "$started"
    check "the compositor gone, the window ends" "$(ended "$started" && echo ended || echo running)" ended
    wait_for bash -c "[[ \"\$(od -An -c '$lost/key.ect' | tr -s ' ')\" == ' \\r \\n' ]]"
    check "the compositor gone during a job, the transfer files are wiped" "$(transfer_files "$lost")" wiped
else
    check "the Wayland window showed for the lost compositor" no yes
fi

echo "session: $passes passed, $failures failed"
exit $((failures > 0))
