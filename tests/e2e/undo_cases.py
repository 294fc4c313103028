#!/usr/bin/python3
"""End-to-end case of undo and redo: a mix fader dragged with real X pointer events, its
gain read over D-Bus, then Ctrl+Z and Ctrl+Shift+Z pressed on the keyboard take the gain
back and forth.

Usage: undo_cases.py BUILD_DIR [CASE...]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import check, run_cases, wait_for  # noqa: E402
from panel_cases import control, member, start  # noqa: E402

FADER = "Mix AO 1/2, AI1 Gain"


def gain(desktop):
    return int(member(desktop, "MixInputGain", 0, 0))


def case_fader_drag_undone_and_redone(desktop):
    """A drag is one step: Ctrl+Z brings the gain from before it back, Ctrl+Shift+Z the
    dragged one, each read over D-Bus."""
    proc, window = start(desktop, driver="sim:signals=off", accessible=True)
    desktop.focus_window(window)
    # The keys go to the panel only once its window has the keyboard; a Tab sent before
    # that is lost, so it is sent until the focus lands on a control.
    def focus_lands():
        if desktop.focused() != "":
            return True
        desktop.key("Tab")
        return False
    wait_for(focus_lands, "the panel's window never took the keyboard")

    desktop.ctl("set", "Page", "2")
    before = gain(desktop)
    x, y, w, h = control(desktop, FADER, "slider")["box"]
    # The handle sits at the top of the track at 0 dB; it is dragged half way down.
    desktop.move(x + w // 2, y + 5)
    desktop.press()
    for step in range(1, 11):
        desktop.move(x + w // 2, y + 5 + (h // 2) * step // 10)
    desktop.release()
    dragged = wait_for(lambda: (lambda g: g if g != before else None)(gain(desktop)),
                       "the dragged fader did not change the gain")
    desktop.wait_pointer_free()

    desktop.chord("Control_L", "z")
    wait_for(lambda: gain(desktop) == before, "Ctrl+Z did not bring the gain back")
    desktop.chord("Control_L", "Shift_L", "z")
    wait_for(lambda: gain(desktop) == dragged, "Ctrl+Shift+Z did not redo the drag")
    check(proc.poll() is None, "the panel ended")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
