#!/usr/bin/python3
"""End-to-end case of the window menu's snapshots: the user saves the unit's state under a
name from the background's menu, the state changes over D-Bus, and recalling the snapshot
from the same menu brings the saved state back, which the header's notice announces by
the snapshot's name (read from the accessibility bus).

Usage: snapshot_cases.py BUILD_DIR [CASE...]
       snapshot_cases.py --listen   (the accessibility listener the case runs)
"""
import os
import select
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (SERVICE, Deadline, Failure, check, run_cases, wait_for)  # noqa
from Xlib import X  # noqa

# A point of the window's own background, left of the view (window coordinates).
BACKGROUND = (15, 400)


def listen():
    """Prints "TEXT<TAB>SHOWING" for every object whose accessible name changes or that
    is shown, "ready" once it listens; ends when its input closes."""
    import threading

    import pyatspi
    from gi.repository import GLib

    def report(event):
        try:
            showing = event.source.getState().contains(pyatspi.STATE_SHOWING)
            print(f"{event.source.name}\t{int(showing)}", flush=True)
        except Exception:  # an object that went away meanwhile
            pass

    def shown(event):
        if event.detail1:
            report(event)

    registry = pyatspi.Registry
    registry.registerEventListener(report, "object:property-change:accessible-name")
    registry.registerEventListener(shown, "object:state-changed:showing")

    def wait_for_eof():
        sys.stdin.read()
        GLib.idle_add(registry.stop)

    threading.Thread(target=wait_for_eof, daemon=True).start()
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    registry.start()
    return 0


class Listener:
    """This script's --listen mode as a child process, read line by line."""

    def __init__(self, desktop):
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.abspath(__file__), "--listen"],
                                     env=desktop.env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        check(self.read_line(Deadline()) == "ready", "the accessibility listener did not start")

    def read_line(self, deadline):
        ready, _, _ = select.select([self.proc.stdout], [], [], deadline.left())
        check(ready, "no accessibility event came")
        line = self.proc.stdout.readline()
        check(line, "the accessibility listener ended")
        return line.rstrip("\n")

    def wait_showing(self, text, message):
        deadline = Deadline()
        seen = []
        while True:
            try:
                line = self.read_line(deadline)
            except Failure:
                raise Failure(f"{message} (the names seen: {seen})")
            seen.append(line)
            if line == f"{text}\t1":
                return

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)


def popups(desktop):
    """The panel's mapped override-redirect windows (its menus), by id."""
    from Xlib import error
    while True:
        try:
            return {window.id for window, mapped in desktop.panel_windows()
                    if mapped and window.get_attributes().override_redirect}
        except error.BadWindow:
            continue


def focus_id(desktop):
    return desktop.x.get_input_focus().focus.id


def watch_keyboard_grab(desktop):
    """Asks X for the focus events of the window that has the keyboard now: a menu takes
    the keyboard by grabbing it, which X reports to that window as a FocusOut of the grab
    mode (the focus itself stays where it was). Keys sent before the grab reach the window
    under the menu."""
    window = desktop.x.get_input_focus().focus
    window.change_attributes(event_mask=X.FocusChangeMask)
    desktop.x.sync()
    while desktop.x.pending_events():
        desktop.x.next_event()


def wait_keyboard_grab(desktop, message):
    deadline = Deadline()
    while True:
        while desktop.x.pending_events():
            event = desktop.x.next_event()
            if event.type == X.FocusOut and event.mode == X.NotifyGrab:
                return
        check(not deadline.passed(), message)
        select.select([desktop.x.fileno()], [], [], min(deadline.left(), 0.25))


def open_snapshots_menu(desktop, origin):
    """Right-clicks the background and opens the Snapshots submenu with its mnemonic; its
    first entry ("Save current state as…") is then the active one."""
    check(not popups(desktop), "a menu was open already")
    watch_keyboard_grab(desktop)
    desktop.move(origin[0] + BACKGROUND[0], origin[1] + BACKGROUND[1])
    desktop.press(3)
    desktop.release(3)
    wait_keyboard_grab(desktop, "the background's menu did not take the keyboard")
    menus = popups(desktop)
    desktop.key("s")
    # The submenu gets the keys the menu's grab brings from the moment it opens.
    desktop.wait_x(lambda: len(popups(desktop) - menus) == 1, "the Snapshots submenu did not open")


def text_dialog(desktop, main):
    """The panel's mapped window that is neither the main window nor a menu."""
    for window, mapped in desktop.panel_windows():
        if mapped and window.id != main.id and not window.get_attributes().override_redirect:
            return window
    return None


def case_save_and_recall_a_snapshot_from_the_menu(desktop):
    """A snapshot saved from the menu and recalled from it brings its gain back, and the
    header says "Recalled <name>"."""
    from Xlib import error
    proc = desktop.start_panel(accessible=True)
    window = desktop.wait_panel_window(proc)
    desktop.wait_name(SERVICE)
    origin = desktop.origin(window)
    name = "evening"
    snapshot = os.path.join(desktop.env["XDG_DATA_HOME"], "calyxon", "snapshots", name + ".xml")
    desktop.ctl("set", "AI_MicGain", "0", "40")

    open_snapshots_menu(desktop, origin)
    desktop.key("s")  # "Save current state as…"
    box = desktop.wait_x(lambda: text_dialog(desktop, window), "no name dialog opened")

    def box_focused():
        # The typed name must reach the dialog's field, not the panel under it.
        try:
            return focus_id(desktop) in {box.id} | {c.id for c in box.query_tree().children}
        except error.BadWindow:
            return False
    desktop.wait_x(box_focused, "the name dialog did not get the keyboard")
    for letter in name:
        desktop.key(letter)
    desktop.key("Return")
    wait_for(lambda: os.path.exists(snapshot), "the menu's save made no snapshot file")
    desktop.wait_x(lambda: text_dialog(desktop, window) is None, "the name dialog stayed open")
    check("<Calyxon>" in open(snapshot, encoding="latin-1").read(),
          "the snapshot is no configuration file")

    desktop.ctl("set", "AI_MicGain", "0", "10")
    check(desktop.ctl("get", "AI_MicGain", "0") == "10", "the gain did not change")

    listener = Listener(desktop)
    try:
        open_snapshots_menu(desktop, origin)
        desktop.key("Down")  # past the separator: the first snapshot
        desktop.key("Return")
        wait_for(lambda: desktop.ctl("get", "AI_MicGain", "0") == "40",
                 "the recall did not bring the saved gain back")
        listener.wait_showing(f"Recalled {name}", "the header did not say the snapshot came back")
    finally:
        listener.close()
    check(not popups(desktop), "the menu stayed open")
    check(proc.poll() is None, "the panel ended")


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    if sys.argv[1:] == ["--listen"]:
        sys.exit(listen())
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
