#!/usr/bin/python3
"""The panel's window under a real X server: the colour key cuts the green pixels out of
its shape, so a press there goes to the window beneath (here the root window) and does
not move the panel, while a press on the panel and a drag move it. Runs its own Xvfb
(no window manager: the panel then moves itself) and its own session bus.

    shape_test.py <calyxon-panel>
"""
import os
import select
import subprocess
import sys
import tempfile
import time

try:
    from Xlib import X, display
    from Xlib.ext import shape, xtest
except ImportError:
    print("python3-xlib is missing (scripts/bootstrap.sh installs it)")
    sys.exit(77)

LIMIT_S = 20
TITLE = "Calyxon Control Panel"
VIEW = (30, 145, 670, 628)  # left, top, right, bottom (exclusive)
BUTTONS = ((624, 109, 687, 119),)
DRAG = (20, 30)
HOLE_DRAG = (7, 11)  # another offset: a move by it would show


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def start_bus():
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    address = bus.stdout.readline().decode().strip()
    if not address:
        raise RuntimeError("dbus-daemon did not start")
    return bus, address


def next_event(d, deadline):
    """The next X event, waiting at most until the deadline."""
    while not d.pending_events():
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise TimeoutError("no X event in time")
        select.select([d], [], [], remaining)
    return d.next_event()


def window_name(d, window):
    try:
        net = window.get_full_property(d.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
        if net is not None:
            value = net.value
            return value.decode() if isinstance(value, bytes) else str(value)
        return window.get_wm_name() or ""
    except Exception:  # a window that went away meanwhile
        return ""


def inside(point, rect):
    x, y = point
    return rect[0] <= x < rect[2] and rect[1] <= y < rect[3]


def find_points(shape_rects, width, height):
    """A point of the window outside its shape (a green pixel) and one on the panel outside
    the view and the buttons."""
    def on_shape(p):
        return any(r.x <= p[0] < r.x + r.width and r.y <= p[1] < r.y + r.height
                   for r in shape_rects)
    hole = panel = None
    for y in range(0, height, 3):
        for x in range(0, width, 3):
            p = (x, y)
            if hole is None and not on_shape(p):
                hole = p
            if panel is None and on_shape(p) and not inside(p, VIEW) and \
                    not any(inside(p, b) for b in BUTTONS) and \
                    on_shape((x + DRAG[0], y + DRAG[1])):
                panel = p
    return hole, panel


def drag(d, start, by):
    xtest.fake_input(d, X.MotionNotify, x=start[0], y=start[1])
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.MotionNotify, x=start[0] + by[0], y=start[1] + by[1])
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()


def main():
    panel_path = sys.argv[1]
    xvfb, display_name = start_xvfb()
    bus, address = start_bus()
    home = tempfile.TemporaryDirectory()
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    env.update(DISPLAY=display_name, DBUS_SESSION_BUS_ADDRESS=address, CALYXON_DRIVER="sim",
               CALYXON_CONFIG_DIR=os.path.join(home.name, "config"),
               XDG_DATA_HOME=os.path.join(home.name, "data"), NO_AT_BRIDGE="1")
    panel = None
    try:
        d = display.Display(display_name)
        root = d.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask | X.ButtonPressMask)
        d.sync()
        panel = subprocess.Popen([panel_path], env=env)

        deadline = time.monotonic() + LIMIT_S
        window = None
        while window is None:
            event = next_event(d, deadline)
            if event.type == X.MapNotify and window_name(d, event.window) == TITLE:
                window = event.window
        geometry = window.get_geometry()
        assert (geometry.width, geometry.height) == (703, 678), (geometry.width, geometry.height)
        start = (geometry.x, geometry.y)

        bounding = window.shape_get_rectangles(shape.SK.Bounding).rectangles
        hole, on_panel = find_points(bounding, geometry.width, geometry.height)
        assert hole is not None, "the window has no cut-out pixels"
        assert on_panel is not None, "no panel point found"

        # A press in a cut-out reaches the root window, not the panel.
        drag(d, (start[0] + hole[0], start[1] + hole[1]), HOLE_DRAG)
        deadline = time.monotonic() + LIMIT_S
        while True:
            event = next_event(d, deadline)
            if event.type == X.ButtonPress:
                assert event.window == root and event.child == X.NONE, "press went elsewhere"
                break

        # A press on the panel and a drag move it by exactly the drag; a move by the first
        # drag's offset would mean the cut-out press reached the panel after all.
        drag(d, (start[0] + on_panel[0], start[1] + on_panel[1]), DRAG)
        expected = (start[0] + DRAG[0], start[1] + DRAG[1])
        deadline = time.monotonic() + LIMIT_S
        while True:
            event = next_event(d, deadline)
            if event.type == X.ConfigureNotify and event.window == window:
                if (event.x, event.y) == expected:
                    break
                moved = (event.x - start[0], event.y - start[1])
                assert moved == (0, 0), "unexpected move by %s" % (moved,)
        print("ok: cut-out press passed through, panel drag moved the window by", DRAG)
        return 0
    finally:
        if panel is not None:
            subprocess.run([panel_path, "-exit"], env=env, timeout=LIMIT_S)
            try:
                panel.wait(timeout=LIMIT_S)
            except subprocess.TimeoutExpired:
                panel.kill()
                panel.wait()
        bus.terminate()
        bus.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
