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
wait_for window_named 'Orvale Quillmark · Encode' || { echo "FAIL!  : the window never showed"; exit 1; }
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
if wait_for window_named 'Orvale Quillmark · Encode'; then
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
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    wait_for wm_ready
    (cd "$desktop_folder" && exec ./OrvaleQuillmark) &
    desktop_pid=$!
    if wait_for window_named 'Orvale Quillmark · Encode'; then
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

echo "session: $passes passed, $failures failed"
exit $((failures > 0))
