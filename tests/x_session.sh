# Helpers for driving a program in an X server, sourced by the session tests
# after checks.sh. `window` is the window that the keys go to.

# Polls until the command succeeds; gives up after about 20 s.
wait_for() {
    for _ in $(seq 200); do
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
# A window manager runs: the root names its check window, and that window is
# there (the root keeps the name after the window manager that set it ends).
wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK | grep -o '0x[0-9a-f]*$') && xprop -id "$check" _NET_SUPPORTING_WM_CHECK | grep -q "$check"
}
is_above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
is_not_above() { ! is_above "$1"; }
