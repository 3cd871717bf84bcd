"""The window as a screen reader meets it: every event it sends on the
accessibility bus is heard, and every object's text read, while a key is
typed and pasted with Hide Key on, cleared and dropped by a mode switch; the
notices and the about box are announced; every control has its role and name.
Run by CTest through atspi_session.sh, under xvfb-run and dbus-run-session:
  atspi_session_test.py <OrvaleQuillmark>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

HIDDEN = "\u25CF"
# Keys none of whose characters is in a text the window says of itself.
TYPED = "Zq7@J9"
PASTED = "5#8^j"
KEY_CHARACTERS = set(TYPED + PASTED)

failures = 0
passes = 0


def check(name, actual, expected):
    global failures, passes
    if actual == expected:
        print(f"PASS   : {name}")
        passes += 1
    else:
        print(f"FAIL!  : {name}: got [{actual}], expected [{expected}]")
        failures += 1


# Every event heard: its type, its source's role and name, detail1, and the
# text it carries (empty where it carries none).
heard = []


def on_event(event):
    try:
        role = event.source.get_role_name()
        name = event.source.get_name()
    except GLib.Error:
        role, name = "gone", ""
    data = event.any_data if isinstance(event.any_data, str) else ""
    heard.append((event.type, role, name, event.detail1, data))


listener = Atspi.EventListener.new(on_event)
for kind in ("object:text-changed", "object:text-selection-changed", "object:text-caret-moved",
             "object:state-changed", "object:property-change", "window", "focus:"):
    listener.register(kind)

context = GLib.MainContext.default()


def drain():
    while context.iteration(False):
        pass


def wait_until(condition, seconds=15):
    """Runs the events until `condition` holds; False after `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        drain()
        try:
            if condition():
                return True
        except GLib.Error:
            pass
        time.sleep(0.02)
    return False


def settle(accessible):
    """Has every event the window sent so far heard: a call answered by the
    window comes after the events it sent before it."""
    accessible.get_state_set()
    drain()


def descendants(accessible):
    yield accessible
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield from descendants(child)


def has_state(accessible, state):
    return accessible.get_state_set().contains(state)


def text_of(accessible):
    if "Text" not in accessible.get_interfaces():
        return None
    return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))


def key_characters_in(text):
    return "".join(c for c in text if c in KEY_CHARACTERS)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def key(*keys):
    xdotool("key", "--clearmodifiers", *keys)


def application():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == "Orvale Quillmark":
            return app
    return None


folder = tempfile.mkdtemp()
# The window alone: no engine beside it, so that a job tells it cannot start.
shutil.copy(sys.argv[1], folder)
window_program = subprocess.Popen(["./OrvaleQuillmark"], cwd=folder)


def finish():
    if window_program.poll() is None:
        window_program.kill()
    window_program.wait()
    shutil.rmtree(folder, ignore_errors=True)
    print(f"session: {passes} passed, {failures} failed")
    sys.exit(1 if failures else 0)


def fail(why):
    check(why, "no", "yes")
    finish()


def frame():
    app = application()
    for index in range(app.get_child_count() if app else 0):
        child = app.get_child_at_index(index)
        if child.get_role() == Atspi.Role.FRAME:
            return child
    return None


if not wait_until(lambda: frame() is not None and frame().get_name() == "Orvale Quillmark · Encode"):
    fail("the window showed on the accessibility bus")
main = frame()


def control(role, name):
    for accessible in descendants(main):
        if accessible.get_role() == role and accessible.get_name() == name:
            return accessible
    return None


def notice():
    for accessible in descendants(main):
        if accessible.get_role() == Atspi.Role.NOTIFICATION:
            return accessible
    return None


# ---- every control's role and name, as a screen reader lists them ----
# (the parts of the boxes, their viewports and scroll bars, left out)
table = [(a.get_role_name(), a.get_name()) for a in descendants(main)
         if a.get_role() not in (Atspi.Role.FILLER, Atspi.Role.SCROLL_BAR)]
print("role | name")
for role, name in table:
    print(f"  {role} | {name}")
check("the roles and names of every control", table, [
    ("frame", "Orvale Quillmark · Encode"),
    ("text", "Input"),
    ("notification", ""),
    ("push button", "Clear All"),
    ("text", "Key"),
    ("label", "Key"),
    ("push button", "Encode"),
    ("push button", "Decode"),
    ("text", "Result"),
    ("text", "Clipboard copy"),
    ("label", "Orvale Productions"),
    ("menu bar", ""),
    ("menu item", "File"),
    ("popup menu", ""),
    ("menu item", "Exit"),
    ("separator", ""),
    ("menu item", "Error Help"),
    ("menu item", "About"),
    ("menu item", "Select"),
    ("popup menu", ""),
    ("menu item", "Encode a message..."),
    ("menu item", "Decode a message..."),
    ("menu item", "Options"),
    ("popup menu", ""),
    ("menu item", "Always on Top"),
    ("menu item", "Hide Key"),
    ("menu item", "Auto Send to Clipboard"),
    ("menu item", "Set Delay Time (time spent by the DOS prog)"),
])

ids = subprocess.run(["xdotool", "search", "--name", "^Orvale Quillmark · Encode$"], capture_output=True,
                     text=True).stdout.split()
if not ids:
    fail("the window found on the X server")
xdotool("windowfocus", "--sync", ids[0])
upper = control(Atspi.Role.TEXT, "Input")
# The start-up focus moves to the upper box.
if not wait_until(lambda: has_state(upper, Atspi.StateType.FOCUSED)):
    fail("the upper box has the focus after start-up")

# ---- Hide Key on: the key typed, pasted, cleared, dropped by a mode switch ----
key("ctrl+k")
hide_key = control(Atspi.Role.MENU_ITEM, "Hide Key")
check("Hide Key checked after Ctrl+K", wait_until(lambda: has_state(hide_key, Atspi.StateType.CHECKED)), True)
print(f"       Hide Key's states: {sorted(s.value_nick for s in hide_key.get_state_set().get_states())}")
field = control(Atspi.Role.PASSWORD_TEXT, "Key")
check("the hidden key field is a password text", field is not None, True)
if field is None:
    finish()
heard.clear()


def field_length():
    return Atspi.Text.get_character_count(field)


def texts_with_key_characters():
    found = []
    for accessible in descendants(application()):
        text = text_of(accessible)
        if text and key_characters_in(text):
            found.append(f"{accessible.get_role_name()} {accessible.get_name()}: {text}")
    return found


key("Tab")
check("Tab from the upper box leads to the key field", wait_until(lambda: has_state(field, Atspi.StateType.FOCUSED)),
      True)
xdotool("type", TYPED)
check("the key typed", wait_until(lambda: field_length() == len(TYPED)), True)
check("no object's text holds a character of the typed key", texts_with_key_characters(), [])

clipboard = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE)
clipboard.communicate(PASTED.encode())
check("the clipboard holds the key to paste",
      wait_until(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                                        text=True).stdout == PASTED), True)
key("ctrl+v")
check("the key pasted", wait_until(lambda: field_length() == len(TYPED) + len(PASTED)), True)
check("no object's text holds a character of the pasted key", texts_with_key_characters(), [])

key("alt+c")
check("Clear All empties the key field", wait_until(lambda: field_length() == 0), True)
key("Tab")
xdotool("type", TYPED)
check("the key typed again", wait_until(lambda: field_length() == len(TYPED)), True)
key("ctrl+d")
check("Ctrl+D switches to Decode and empties the key field",
      wait_until(lambda: main.get_name() == "Orvale Quillmark · Decode" and field_length() == 0), True)
settle(main)

telling = [f"{kind} of {role} {name}: {data}" for kind, role, name, _, data in heard
           if key_characters_in(data) or key_characters_in(name)]
check("no event carries a character of the key", telling, [])
inserted = "".join(data for kind, role, _, _, data in heard
                   if kind == "object:text-changed:insert" and role == "password text")
removed = "".join(data for kind, role, _, _, data in heard
                  if kind == "object:text-changed:delete" and role == "password text")
check("what was typed and pasted is told as one black circle a character", inserted,
      HIDDEN * (2 * len(TYPED) + len(PASTED)))
check("what Clear All and the switch emptied is told as one black circle a character", removed,
      HIDDEN * (2 * len(TYPED) + len(PASTED)))

# ---- the notices: a notification, shown once for each new one ----
line = notice()


def showings_since(start):
    return [name for kind, role, name, shown, _ in heard[start:]
            if kind == "object:state-changed:showing" and role == "notification" and shown == 1]


mode_said = "Decode: the upper box takes the numbers, the lower box gets the message."
check("the switch to Decode is announced", showings_since(0), [mode_said])

steps = [
    ("a job without its engine", lambda: key("Tab", "Return"), "The engine could not be started: "),
    ("a new notice while one is shown", lambda: (key("shift+Tab"), xdotool("type", "\u4E2D")),
     "Code page "),
]
for name, action, said in steps:
    start = len(heard)
    action()
    check(f"{name}: the notice says it",
          wait_until(lambda: line.get_name().startswith(said) and len(showings_since(start)) >= 1), True)
    settle(main)
    shown = showings_since(start)
    check(f"{name}: announced once", len(shown), 1)
    check(f"{name}: announced with its text", all(s.startswith(said) for s in shown), True)

# ---- the about box: announced as it shows, the keyboard left where it was ----
start = len(heard)
key("ctrl+a")


def about_box():
    app = application()
    for index in range(app.get_child_count()):
        child = app.get_child_at_index(index)
        if child.get_name() == "About Orvale Quillmark":
            return child
    return None


def about_box_showings():
    return [(kind, role) for kind, role, name, shown, _ in heard[start:]
            if kind.startswith("object:state-changed:showing") and shown == 1 and name == "About Orvale Quillmark"]


# Told from the events alone: the box closes by itself a few seconds later.
check("the about box is announced as it shows, as a notification",
      wait_until(lambda: about_box_showings() == [("object:state-changed:showing", "notification")]), True)
settle(main)
check("the about box is announced once", about_box_showings(), [("object:state-changed:showing", "notification")])
check("the keyboard stays in the upper box",
      [a.get_name() for a in descendants(main)
       if has_state(a, Atspi.StateType.FOCUSED) and a.get_role() != Atspi.Role.FILLER], ["Input"])
key("Escape")
check("Esc closes the about box", wait_until(lambda: about_box() is None), True)

check("no object's text holds a character of the key at the end", texts_with_key_characters(), [])
key("ctrl+q")
try:
    window_program.wait(timeout=15)
except subprocess.TimeoutExpired:
    pass
check("Exit ends the window", window_program.poll(), 0)
finish()
