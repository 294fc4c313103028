#!/usr/bin/python3
"""End-to-end case of the load and save buttons with the real file dialogs: the user types
a path into Qt's dialog, the panel writes the unit's settings there with the default
suffix, and loading the file later brings them back.

Usage: config_file_cases.py BUILD_DIR [CASE...]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (SERVICE, VIEW_X, VIEW_Y, Deadline, Failure, check, run_cases,  # noqa
                     wait_for)

# The header's buttons (left, top, right, bottom) in the view.
LOAD_BUTTON = (544, 0, 580, 36)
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


def dialog_state(desktop, main):
    """(dialog mapped, completer list mapped): the completer's list is the panel's
    override-redirect window, the dialog (or a message box over it) any other one."""
    from Xlib import error
    while True:
        dialog = popup = False
        try:
            for window in mapped_windows(desktop):
                if window.id == main.id:
                    continue
                if window.get_attributes().override_redirect:
                    popup = True
                else:
                    dialog = True
            return dialog, popup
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


def type_over_name(desktop, path):
    from Xlib import X, XK
    from Xlib.ext import xtest
    control = desktop.x.keysym_to_keycode(XK.string_to_keysym("Control_L"))
    xtest.fake_input(desktop.x, X.KeyPress, control)
    desktop.key("a")
    xtest.fake_input(desktop.x, X.KeyRelease, control)
    desktop.x.sync()
    type_text(desktop, path)


def confirm(desktop, main):
    """Presses Return in the name field until the dialog closes or it is plain that the
    field lost the typed path. The dialog's completer pops up over the field while its
    folder lists a match; while it is up it takes a Return itself (closing only its list)
    and the dialog takes the next one. Whether a Return reached the dialog shows in what X
    has mapped after it."""
    for _ in range(3):
        dialog_up, popup_up = dialog_state(desktop, main)
        if not dialog_up:
            return
        desktop.key("Return")
        if popup_up:
            # The list closes on the Return, or the dialog goes with it; a list still up
            # had opened again before the key came and takes the next one.
            try:
                desktop.wait_x(lambda: dialog_state(desktop, main) != (True, True),
                               "the completer's list stayed open", deadline=Deadline(3.0))
            except Failure:
                pass
            continue
        try:
            desktop.wait_x(lambda: not dialog_state(desktop, main)[0],
                           "the file dialog stayed open", deadline=Deadline(3.0))
            return
        except Failure:
            if not dialog_state(desktop, main)[1]:
                return  # the dialog had the Return and stayed: its name field is not the path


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
    # The completer's list follows the pointer: one resting over it would pick the entry
    # under it instead of the typed name. The screen's far corner is clear of both windows.
    screen = desktop.root.get_geometry()
    desktop.move(screen.width - 1, screen.height - 1)
    # Keys that come while Qt is still handing its keyboard to the new dialog go to the
    # panel instead: the dialog then stays with an empty or partial name, and the path is
    # typed again.
    for _ in range(4):
        if not dialog_state(desktop, main)[0]:
            return
        type_over_name(desktop, path)
        confirm(desktop, main)
    check(not dialog_state(desktop, main)[0], "the file dialog stayed open")


def case_save_and_load_through_the_file_dialogs(desktop):
    """Save writes the chosen file with the default suffix; Load takes it back."""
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

    # The unit leaves the file's clock-out mode, so that only loading the file brings it
    # back.
    desktop.ctl("set", "Wordclock", "2")
    check(desktop.ctl("get", "Wordclock") == "2", "the unit kept its clock-out mode")
    choose_in_dialog(desktop, centre(origin, LOAD_BUTTON), saved)
    wait_for(lambda: desktop.ctl("get", "Wordclock") == "1",
             "loading the file did not bring its clock-out mode back")
    check(proc.poll() is None, "the panel ended")


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
