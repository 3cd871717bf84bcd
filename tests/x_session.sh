# Helpers for driving a program in an X server, sourced by the session tests
# after checks.sh. `window` is the window that the keys go to.

# No session bus, unless the test is given one, as on a machine without a
# desktop. Where dbus-x11 is installed, a program's first call on a session
# bus that is not there would start one of its own (autolaunch), forked from
# Qt's D-Bus thread: a window built with AddressSanitizer hangs there, its
# allocator locked in the copy, and the others leave a bus daemon behind for
# each start. An address that reaches nothing says "no bus" at once.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/session-bus}

# Polls until the command succeeds; gives up after about 20 s.
wait_for() {
    for _ in $(seq 200); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}
# The same for a new window to show, which a sanitizer build on a loaded
# machine can take well over 20 s to do; gives up after about a minute.
wait_for_start() {
    for _ in $(seq 600); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}
title_is() { [[ "$(xdotool getwindowname "$window")" == "$1" ]]; }
clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
window_named() { xdotool search --onlyvisible --name "^$1\$"; }
no_window_named() { ! xdotool search --onlyvisible --name "^$1\$"; }
key() { xdotool key --clearmodifiers "$@"; }
# Focuses whichever mode's window is shown, by its title.
focus_main() {
    window=$(window_named 'Orvale Quillmark · (En|De)code' | head -1)
    xdotool windowfocus --sync "$window"
}
# The bytes of a text as od shows them, for comparing texts with line ends.
bytes_of() { od -An -c | tr -s ' '; }
ended() { ! kill -0 "$1" 2>/dev/null; }
file_bytes() { od -An -c "$1" 2>/dev/null | tr -s ' '; }
# "wiped" when the three transfer files of a folder hold CR LF, or what they hold.
transfer_files() {
    local file state=wiped
    for file in key.ect data.ect message.ect; do
        [[ "$(file_bytes "$1/$file")" == " \r \n" ]] || state="$state, not $file: [$(file_bytes "$1/$file")]"
    done
    echo "${state#wiped, }"
}
# Everything a start could change in a folder: names, sizes, times and bytes.
folder_state() { (cd "$1" && ls -lA --time-style=full-iso && md5sum -- *) 2>&1; }
# Starts the window once more from a folder, with the given environment, and
# tells how that start ended: by itself within 2 s and with which code, or not.
start_again() { # folder [VAR=value...]
    local folder=$1 again
    shift
    (cd "$folder" && exec env "$@" ./OrvaleQuillmark >/dev/null 2>&1) &
    again=$!
    for _ in $(seq 20); do
        ended "$again" && break
        sleep 0.1
    done
    if ended "$again"; then
        wait "$again"
        echo "ended with $?"
    else
        kill "$again"
        wait "$again" 2>/dev/null
        echo "still running after 2 s"
    fi
}
# The window a window manager names as its own on the root, or nothing.
wm_check_window() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p'; }
window_exists() { xwininfo -id "$1" >/dev/null 2>&1; }
# A window manager runs: the check window the root names exists and names
# itself, as the manager that set both keeps it.
wm_ready() {
    local check
    check=$(wm_check_window)
    [[ -n "$check" ]] && window_exists "$check" &&
        [[ "$(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')" == "$check" ]]
}
# Starts openbox and returns once it manages the screen, setting wm_pid. A
# manager before it leaves its check window's name on the root when it ends,
# and the server destroys that window only once its connection has closed:
# until then the old name would pass for the new manager's, so the start
# waits for the old window to be gone.
start_window_manager() {
    local previous
    previous=$(wm_check_window)
    [[ -z "$previous" ]] || wait_for bash -c "! xwininfo -id $previous" || return 1
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    wait_for wm_ready
}
is_above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
is_not_above() { ! is_above "$1"; }
