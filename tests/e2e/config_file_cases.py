#!/usr/bin/python3
"""End-to-end case of the save button with the real file dialog: the user types a path
into Qt's dialog and the panel writes the unit's settings there, with the default suffix.
(Loading through the open dialog is left to the view's tests with a scripted dialog: the
dialog's completer pops up over a typed name of an existing file and takes keys at its own
pace, which makes typed X input into it unreliable.)

Usage: config_file_cases.py BUILD_DIR [CASE...]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (SERVICE, VIEW_X, VIEW_Y, Deadline, Failure, check, run_cases,  # noqa
                     wait_for)

# The header's buttons (left, top, right, bottom) in the view.
SAVE_BUTTON = (544, 40, 580, 76)
KEYSYMS = {"/": "slash", ".": "period", "-": "minus", " ": "space"}


def centre(origin, rect):
    left, top, right, bottom = rect
    return (origin[0] + VIEW_X + (left + right) // 2, origin[1] + VIEW_Y + (top + bottom) // 2)


def mapped_windows(desktop):
    """The panel's mapped top-level windows; a window that goes away while the tree is
    walked (the dialog closing) makes the walk start over."""
    from Xlib import error
    while True:
        try:
            return [window for window, mapped in desktop.panel_windows() if mapped]
        except error.BadWindow:
            continue


def type_text(desktop, text):
    from Xlib import X, XK
    from Xlib.ext import xtest
    shift = desktop.x.keysym_to_keycode(XK.string_to_keysym("Shift_L"))
    for ch in text:
        if ch == "_":
            xtest.fake_input(desktop.x, X.KeyPress, shift)
            desktop.key("minus")
            xtest.fake_input(desktop.x, X.KeyRelease, shift)
            desktop.x.sync()
        else:
            desktop.key(KEYSYMS.get(ch, ch))


def choose_in_dialog(desktop, click_at, path):
    """Clicks a button that opens a file dialog, types the path over the proposed name and
    confirms; waits until the dialog is gone again."""
    main = mapped_windows(desktop)[0]
    desktop.click(*click_at)
    wait_for(lambda: len(mapped_windows(desktop)) == 2, "no file dialog opened", desktop=desktop)
    dialog = next(w for w in mapped_windows(desktop) if w.id != main.id)
    # Keys typed before the dialog has the keyboard would go to the panel.
    wait_for(lambda: desktop.x.get_input_focus().focus.id == dialog.id,
             "the file dialog did not get the keyboard", desktop=desktop)
    from Xlib import X, XK
    from Xlib.ext import xtest
    control = desktop.x.keysym_to_keycode(XK.string_to_keysym("Control_L"))
    xtest.fake_input(desktop.x, X.KeyPress, control)
    desktop.key("a")
    xtest.fake_input(desktop.x, X.KeyRelease, control)
    desktop.x.sync()
    type_text(desktop, path)
    # The dialog's completer may pop up over the name field and take the first Return (it
    # only fills in the name); the dialog then takes the next one.
    for attempt in range(3):
        desktop.key("Return")
        try:
            wait_for(lambda: len(mapped_windows(desktop)) == 1, "the file dialog stayed open",
                     deadline=Deadline(3.0), desktop=desktop)
            return
        except Failure:
            if attempt == 2:
                raise


def case_save_through_the_file_dialog(desktop):
    """Save writes the chosen file with the default suffix."""
    proc = desktop.start_panel()
    window = desktop.wait_panel_window(proc)
    desktop.wait_name(SERVICE)
    origin = desktop.origin(window)
    folder = os.path.join(desktop.home, "settings")
    os.mkdir(folder)
    desktop.ctl("set", "Wordclock", "1")

    choose_in_dialog(desktop, centre(origin, SAVE_BUTTON), os.path.join(folder, "desk"))
    saved = os.path.join(folder, "desk.xml")
    wait_for(lambda: os.path.exists(saved), "the dialog's path got no file (with .xml added)")
    with open(saved, encoding="latin-1") as f:
        check("<Calyxon>" in f.read(), "the saved file is no configuration file")

    # The unit's settings went into the file: its clock-out mode among them.
    with open(saved, encoding="latin-1") as f:
        check("<wck>1</wck>" in f.read(), "the saved file lacks the unit's clock-out mode")
    check(proc.poll() is None, "the panel ended")


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
