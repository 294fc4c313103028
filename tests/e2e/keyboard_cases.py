#!/usr/bin/python3
"""End-to-end cases of the panel from the keyboard and for a screen reader: keys only (no
pointer) set the unit, read back over D-Bus; the accessibility bus announces every value
change, whatever made it, and every checked-state change.

Usage: keyboard_cases.py BUILD_DIR [CASE...]
"""
import os
import queue
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import SERVICE, Deadline, check, run_cases, wait_for  # noqa: E402

FADER = "AI1 Microphone gain (dB)"


def start(desktop, **kwargs):
    proc = desktop.start_panel(**kwargs)
    window = desktop.wait_panel_window(proc)
    desktop.wait_name(SERVICE)
    return proc, window


def member(desktop, name, *params):
    types = "i" * len(params)
    words = ["call", SERVICE, "/com/veltrane/Calyxon/DeviceManager",
             "com.veltrane.Calyxon.DeviceManager", name]
    if params:
        words += [types] + [str(p) for p in params]
    return desktop.busctl(*words).split()[1]


def press(desktop, *keys):
    """One key or a chord, and the wait until the focus may have moved: the next read of
    the accessibility bus comes after the panel has handled the key."""
    if len(keys) == 1:
        desktop.key(keys[0])
    else:
        desktop.chord(*keys)


def tab_to(desktop, name, back=False, limit=80):
    """Moves the focus with Tab (Shift+Tab) until the control called `name` (or whose name
    `name` accepts, when it is a function) has it; returns that name."""
    matches = name if callable(name) else (lambda n: n == name)
    current = desktop.focused()
    for _ in range(limit):
        if matches(current):
            return current
        press(desktop, *(["Shift_L", "Tab"] if back else ["Tab"]))
        previous = current
        current = wait_for(lambda: (lambda f: f if f != previous else None)(desktop.focused()),
                           f"Tab did not move the focus from {previous!r}")
    check(False, f"Tab never reached {name!r} (last {current!r})")


def case_keyboard_only(desktop):
    """With keys alone: a microphone gain, phantom power, the clock source, pages and a mix
    pan, each read back over D-Bus."""
    proc, window = start(desktop, driver="sim:inputs=mic,signals=off", accessible=True)
    desktop.focus_window(window)

    # Tab puts the focus on a control once the window has the keyboard; a Tab that came
    # before that is lost, so it is pressed until one lands.
    def tab_lands():
        if desktop.focused() != "":
            return True
        desktop.key("Tab")
        return False
    wait_for(tab_lands, "Tab gave no control the focus")

    tab_to(desktop, FADER)
    for _ in range(3):
        press(desktop, "Up")
    wait_for(lambda: member(desktop, "AI_MicGain", 0) == "13", "Up did not raise the gain")
    press(desktop, "Prior")  # PageUp: six decibels
    wait_for(lambda: member(desktop, "AI_MicGain", 0) == "19", "PageUp did not add 6 dB")

    tab_to(desktop, "AI1 Phantom power (48 V)", back=True)
    check(member(desktop, "AI_PhantomPower", 0) == "false", "phantom power starts on")
    press(desktop, "space")
    wait_for(lambda: member(desktop, "AI_PhantomPower", 0) == "true",
             "Space did not switch phantom power on")

    tab_to(desktop, "Clock source", back=True)
    before = desktop.ctl("get", "SyncSource")
    press(desktop, "Alt_L", "Down")
    press(desktop, "Down")
    press(desktop, "Return")
    wait_for(lambda: desktop.ctl("get", "SyncSource") != before,
             "the clock source list did not choose the next source")

    check(desktop.page() == 0, "the panel did not start on the input page")
    press(desktop, "Control_L", "Tab")
    wait_for(lambda: desktop.page() == 1, "Ctrl+Tab did not show the next page")
    press(desktop, "Control_L", "Next")  # Ctrl+PageDown
    wait_for(lambda: desktop.page() == 2, "Ctrl+PageDown did not show the next page")

    # The page's tab has the focus; the first strip's knob comes after the other tabs.
    name = tab_to(desktop, lambda f: f.startswith("Mix AO 1/2, AI1") and
                  (f.endswith(" Pan") or f.endswith(" Balance")))
    what = "MixInputBalance" if name.endswith(" Balance") else "MixInputPan"
    start_value = int(member(desktop, what, 0, 0))
    press(desktop, "Right")
    press(desktop, "Right")
    wait_for(lambda: int(member(desktop, what, 0, 0)) == start_value + 2,
             f"Right did not turn {name!r}")

    press(desktop, "Control_L", "Prior")  # Ctrl+PageUp
    wait_for(lambda: desktop.page() == 1, "Ctrl+PageUp did not show the previous page")
    press(desktop, "Control_L", "Shift_L", "Tab")
    wait_for(lambda: desktop.page() == 0, "Ctrl+Shift+Tab did not show the previous page")
    check(proc.poll() is None, "the panel ended")


def tree(desktop):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")
    out = subprocess.run(["/usr/bin/python3", script, "--tree"], env=desktop.env,
                         capture_output=True, text=True, timeout=120)
    check(out.returncode == 0, "accessibility: " + out.stderr.strip())
    rows = []
    for line in filter(None, out.stdout.splitlines()):
        role, name, value, showing, focusable = line.split("\t")
        rows.append(dict(role=role, name=name, value=None if value == "-" else float(value),
                         showing=showing == "1", focusable=focusable == "1"))
    return rows


def case_accessibility_tree(desktop):
    """On every page, as a screen reader walks the tree: each focusable control shown has a
    name of its own on the page and a real role, meters read in dB, no button is unnamed."""
    proc, window = start(desktop, driver="sim:inputs=mic/inst/line/mic,signals=off",
                         accessible=True)
    focusable_total = 0
    for page in range(10):
        desktop.ctl("set", "Page", str(page))
        wait_for(lambda: desktop.page() == page, f"page {page} did not show")
        rows = [r for r in tree(desktop) if r["showing"]]
        controls = [r for r in rows if r["focusable"]]
        focusable_total += len(controls)
        names = [r["name"] for r in controls]
        check(all(names), f"page {page}: an unnamed focusable control")
        repeated = sorted({n for n in names if names.count(n) > 1})
        check(not repeated, f"page {page}: names that repeat: {repeated}")
        check(all(r["role"] != "unknown" for r in controls), f"page {page}: a role 'unknown'")
        unnamed_buttons = [r for r in rows if r["role"] == "push button" and not r["name"]]
        check(not unnamed_buttons, f"page {page}: {len(unnamed_buttons)} unnamed buttons")
        meters = [r for r in rows if r["name"].endswith(" meter")]
        check(page == 9 or meters, f"page {page}: no meters")
        check(all(r["value"] is not None and -48 <= r["value"] <= 0 for r in meters),
              f"page {page}: a meter that does not read in dB")
        check(not any(r["role"] == "unknown" for r in rows), f"page {page}: a role 'unknown'")
    print(f"focusable controls over the ten pages: {focusable_total}")
    check(proc.poll() is None, "the panel ended")


class Listener:
    """atspi_events.py in the background: its lines in a queue."""

    def __init__(self, desktop):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_events.py")
        self.proc = subprocess.Popen(["/usr/bin/python3", script], env=desktop.env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.expect(lambda line: line == "ready", "the event listener did not start")

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))

    def expect(self, match, message):
        deadline = Deadline()
        while True:
            try:
                line = self.lines.get(timeout=max(deadline.left(), 0.01))
            except queue.Empty:
                check(False, message)
            if match(line):
                return line

    def until(self, match, message):
        """The lines up to and including the first that matches."""
        deadline = Deadline()
        out = []
        while True:
            try:
                line = self.lines.get(timeout=max(deadline.left(), 0.01))
            except queue.Empty:
                check(False, message + f" (had {out})")
            out.append(line)
            if match(line):
                return out

    def drain(self):
        """The lines that arrived so far."""
        out = []
        while True:
            try:
                out.append(self.lines.get_nowait())
            except queue.Empty:
                return out

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def case_screen_reader_events(desktop):
    """Value-change events for a fader moved by a drag, a key, a D-Bus set and the unit, a
    checked-state event for a switch and a focus event for Tab, all on the accessibility
    bus."""
    proc, window = start(desktop, driver="sim:inputs=mic,signals=off", accessible=True)
    listener = Listener(desktop)
    try:
        fader = [c for c in desktop.accessible(FADER) if c["name"] == FADER
                 and c["role"] == "slider"]
        check(len(fader) == 1, "no microphone fader")
        x, y, w, h = fader[0]["box"]
        desktop.move(x + w // 2, y + h - 4)
        desktop.press()
        desktop.move(x + w // 2, y + h - 4 - 30)
        desktop.release()
        listener.expect(lambda line: line == f"value\t{FADER}", "no value event for the drag")
        wait_for(lambda: member(desktop, "AI_MicGain", 0) != "10", "the drag set nothing")

        # The click gave the fader the focus; a key moves it on. The D-Bus set comes next,
        # and the change at the unit closes the count: the fader's events up to it are one
        # per change.
        wait_for(lambda: listener.drain() == [] and member(desktop, "AI_MicGain", 0) != "10",
                 "the drag's events did not end")
        before = int(member(desktop, "AI_MicGain", 0))
        desktop.key("Up")
        wait_for(lambda: int(member(desktop, "AI_MicGain", 0)) == before + 1,
                 "the key did not reach the unit")
        desktop.ctl("set", "AI_MicGain", "0", "40")
        desktop.ctl("set", "Page", "1")
        desktop.ctl("sim", "knob", "0", "-2560")
        lines = listener.until(lambda line: line == "value\tMaster volume",
                               "no value event for a change at the unit")
        count = lines.count(f"value\t{FADER}")
        check(count == 2, f"a key press and a D-Bus set sent {count} events for the fader: {lines}")

        desktop.ctl("set", "Page", "0")
        desktop.ctl("set", "AI_Clipsafe", "0", "1")
        listener.expect(lambda line: line == "checked\tAI1 Clipsafe soft limiter",
                        "no checked-state event for the Clipsafe switch")

        # The focus moved by the keyboard is announced too.
        desktop.focus_window(window)
        wait_for(lambda: desktop.focused() != "", "no control has the focus")
        before = desktop.focused()
        listener.drain()
        desktop.key("Tab")
        listener.expect(lambda line: line.startswith("focused\t") and
                        line != f"focused\t{before}", "no focus event for Tab")
    finally:
        listener.close()
    check(proc.poll() is None, "the panel ended")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
