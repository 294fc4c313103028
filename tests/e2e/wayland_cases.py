#!/usr/bin/python3
"""End-to-end cases of the panel under a Wayland compositor: Debian's weston, started by
the case itself, nested on the case's own X server (weston's X11 backend with its pixman
renderer, full screen under openbox and as large as the X screen), with its socket in the case's private runtime
folder. The panel runs with QT_QPA_PLATFORM=wayland.

How the Wayland screen is seen: weston draws its whole output, the desktop's background,
the panel's surface and the pointer, into its X11 window, which covers the X server's
screen; reading the X server's screen (GetImage) is reading the compositor's output pixel
for pixel. (weston's own screenshooter needs the compositor started with --debug and a
client of its own; the X server already holds the same pixels.) Input goes the same way:
XTEST events on the X server reach weston's window, and weston hands them to the surface
under its pointer, so a press and a drag are a real Wayland pointer's.

Usage: wayland_cases.py BUILD_DIR [CASE...]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (CLOSE_BUTTON, SCREEN_H, SCREEN_W, SERVICE, Deadline, Failure, check,  # noqa
                     output, run_cases, wait_for)

BACKGROUND = (0x33, 0x66, 0x99)  # the compositor's desktop, behind every window
KEY = (0, 255, 0)
WINDOW_W, WINDOW_H = 703, 678
# The panel's silhouette starts 4 pixels inside its window on every side.
RIM = 4
POINTER_PARK = (SCREEN_W - 2, SCREEN_H - 2)
POSITION_FILE = "Calyxon Control Panel.xml"

WESTON_INI = f"""[core]
idle-time=0
[shell]
background-color=0xff{BACKGROUND[0]:02x}{BACKGROUND[1]:02x}{BACKGROUND[2]:02x}
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
"""


def start_weston(desktop):
    """Starts weston on the desktop's X server; returns its socket name once its desktop
    is on the screen."""
    ini = os.path.join(desktop.home, "weston.ini")
    with open(ini, "w") as f:
        f.write(WESTON_INI)
    socket = "wayland-calyxon"
    log = open(os.path.join(desktop.home, "weston.log"), "w+")
    proc = subprocess.Popen(["weston", "--backend=x11-backend.so", "--use-pixman", "--fullscreen",
                             f"--width={SCREEN_W}", f"--height={SCREEN_H}", f"--socket={socket}", f"--config={ini}", "--idle-time=0"],
                            env=desktop.env, stdout=log, stderr=subprocess.STDOUT)
    proc.log = log
    desktop.procs.append(proc)
    path = os.path.join(desktop.env["XDG_RUNTIME_DIR"], socket)

    def ready():
        check(proc.poll() is None, "weston ended: " + tail(log))
        return os.path.exists(path) and screen(desktop).getpixel((SCREEN_W // 2, SCREEN_H // 2)) \
            == BACKGROUND
    wait_for(ready, "weston's desktop did not appear: " + tail(log), desktop=desktop)
    # weston's X11 backend moves its pointer by the X pointer's motion, not to where the X
    # pointer is, and keeps it on its output: a sweep from the far corner to the near one
    # puts both at (0, 0), and from then on they move together. The pointer then waits in
    # a corner that no window covers.
    desktop.move(SCREEN_W - 1, SCREEN_H - 1)
    desktop.move(0, 0)
    desktop.move(*POINTER_PARK)
    return socket


def tail(log):
    log.seek(0)
    return " | ".join(log.read().strip().splitlines()[-5:])


def screen(desktop):
    """The compositor's output as a PIL image."""
    from PIL import Image
    return Image.frombytes("RGB", (SCREEN_W, SCREEN_H), desktop.grab(0, 0, SCREEN_W, SCREEN_H))


def panel_box(shot):
    """The panel's silhouette on the screen: the box of every pixel that is not the
    desktop's background, the pointer's corner left out. None while it is not there."""
    from PIL import Image, ImageChops
    plain = Image.new("RGB", shot.size, BACKGROUND)
    seen = ImageChops.difference(shot, plain).convert("L").point(lambda v: 255 if v else 0)
    seen.paste(0, (POINTER_PARK[0] - 40, POINTER_PARK[1] - 40, SCREEN_W, SCREEN_H))
    return seen.getbbox()  # (left, top, right, bottom), right and bottom exclusive


def wait_panel(desktop, proc, whole=True):
    """Waits until the panel's silhouette is on the screen, whole or (with whole False)
    as much of it as the screen shows: the compositor may place a window partly beyond
    the screen's right and bottom edges. Returns the window's origin."""
    def seen():
        check(proc.poll() is None, f"the panel ended with {proc.returncode}")
        box = panel_box(screen(desktop))
        if box is None:
            return None
        w, h = box[2] - box[0], box[3] - box[1]
        full_w, full_h = WINDOW_W - 2 * RIM, WINDOW_H - 2 * RIM
        if (w, h) == (full_w, full_h) or (not whole and w <= full_w and h <= full_h and
                                          (w == full_w or box[2] == SCREEN_W) and
                                          (h == full_h or box[3] == SCREEN_H)):
            return (box[0] - RIM, box[1] - RIM)
        return None
    try:
        return wait_for(seen, "", desktop=desktop)
    except Failure:
        raise Failure(f"the panel's window did not appear: {panel_box(screen(desktop))}")


def drag(desktop, origin, to):
    """Drags the window by its background left of the view from `origin` towards `to`;
    the compositor moves it once the panel has asked it to, so the pointer moves on a
    pixel at a time until the window follows. Returns the pointer's way before that."""
    grip = (origin[0] + 15, origin[1] + 400)
    desktop.move(*grip)
    desktop.press()
    deadline = Deadline()
    step = 0
    while panel_box(screen(desktop))[:2] == (origin[0] + RIM, origin[1] + RIM):
        check(not deadline.passed(), "the window did not follow the drag")
        step += 1
        desktop.move(grip[0] + step, grip[1] + step // 2)
        desktop.next_x_event(0.05)
    desktop.move(grip[0] + to[0] - origin[0] + step, grip[1] + to[1] - origin[1] + step // 2)
    desktop.release()
    desktop.move(*POINTER_PARK)
    return step


def case_wayland_window_is_shaped_and_keeps_the_x11_position(desktop):
    """Under weston a drag on the panel's background moves it; its four corners show the
    desktop behind it and no pixel of the colour key is drawn; and a Wayland run leaves
    the position stored by an X11 run as it was."""
    # An X11 run first: its close stores the window's position.
    proc = desktop.start_panel()
    window = desktop.wait_panel_window(proc)
    desktop.wait_name(SERVICE)
    x0, y0 = desktop.origin(window)
    desktop.click(x0 + CLOSE_BUTTON[0], y0 + CLOSE_BUTTON[1])
    check(desktop.wait_exit(proc) == 0, "the X11 panel did not end cleanly: " + output(proc))
    position = os.path.join(desktop.env["CALYXON_CONFIG_DIR"], POSITION_FILE)
    check(os.path.exists(position), "the X11 run wrote no position file")
    stored = open(position, "rb").read()

    socket = start_weston(desktop)
    # Qt's Wayland plugin and libwayland-client leave allocations behind at exit (in a
    # sanitizer build LeakSanitizer would fail the run for them); the X11 run above is
    # checked for leaks as every other case.
    leaks = ":".join(o for o in (os.environ.get("LSAN_OPTIONS"), "detect_leaks=0") if o)
    proc = desktop.start_panel(env={"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": socket,
                                    "LSAN_OPTIONS": leaks})
    desktop.wait_name(SERVICE)
    origin = wait_panel(desktop, proc, whole=False)
    # Wherever the compositor put it, the drag brings it whole onto the screen.
    target = (150 if origin[0] > 300 else 450, 160 if origin[1] > 200 else 260)
    step = drag(desktop, origin, target)

    def arrived():
        box = panel_box(screen(desktop))
        return box is not None and 0 <= box[0] - RIM - target[0] <= step and \
            0 <= box[1] - RIM - target[1] <= step // 2
    wait_for(arrived, f"the window did not end where the drag took it: "
             f"{panel_box(screen(desktop))}", desktop=desktop)
    x, y = wait_panel(desktop, proc)

    shot = screen(desktop)
    for corner in ((x, y), (x + WINDOW_W - 1, y), (x, y + WINDOW_H - 1),
                   (x + WINDOW_W - 1, y + WINDOW_H - 1)):
        check(shot.getpixel(corner) == BACKGROUND,
              f"the corner {corner} shows {shot.getpixel(corner)}, not the desktop")
    greens = sum(1 for p in shot.getdata() if p == KEY)
    check(greens == 0, f"{greens} pixels of the colour key are drawn")

    desktop.click(x + CLOSE_BUTTON[0], y + CLOSE_BUTTON[1])
    check(desktop.wait_exit(proc) == 0, "the Wayland panel did not end cleanly: " + output(proc))
    check(open(position, "rb").read() == stored,
          "the Wayland run changed the position stored by the X11 run")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
