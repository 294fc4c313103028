"""The end-to-end harness: a desktop of the test's own (an Xvfb, openbox, a private session
bus, empty home folders) and the real calyxon-panel in it, driven with X input events made
through XTEST and read back over D-Bus and from the screen.

Every wait is for an event or an observable state with a deadline: the X server announces
its display number on a pipe, the window manager and the panel's window are seen through
X events, bus names through NameOwnerChanged, processes through their exit.
"""
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

import dbus
from Xlib import X, Xatom, display as xdisplay
from Xlib.ext import xtest

LIMIT = 60.0  # seconds any single wait may take before the case fails (sanitizer builds, loaded CI)
SERVICE = "com.veltrane.Calyxon"
SIM_SERVICE = "com.veltrane.Calyxon.Simulator"
MANAGER_PATH = "/com/veltrane/Calyxon/DeviceManager"
MANAGER = "com.veltrane.Calyxon.DeviceManager"
PROPERTIES = "org.freedesktop.DBus.Properties"
SCREEN_W, SCREEN_H = 1280, 1024
# The main window's own layout: the view's place, the close button.
VIEW_X, VIEW_Y, VIEW_W, VIEW_H = 30, 145, 640, 483
CLOSE_BUTTON = (672, 114)


OPENBOX_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <placement><policy>Smart</policy><center>yes</center></placement>
</openbox_config>
"""


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Deadline:
    def __init__(self, seconds=LIMIT):
        self.end = time.monotonic() + seconds

    def left(self):
        return max(0.0, self.end - time.monotonic())

    def passed(self):
        return time.monotonic() >= self.end


class Desktop:
    """Xvfb + openbox + a session bus, torn down in reverse order."""

    def __init__(self, build, window_manager=True):
        self.build = os.path.abspath(build)
        self.procs = []
        self.home = tempfile.mkdtemp(prefix="calyxon-e2e-")
        self.env = dict(os.environ)
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS",
                    "CALYXON_DRIVER", "CALYXON_CONFIG_DIR", "SESSION_MANAGER"):
            self.env.pop(key, None)
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"),
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                        CALYXON_CONFIG_DIR=os.path.join(self.home, "calyxon"))
        try:
            self._start_x()
            if window_manager:
                self._start_window_manager()
            self._start_bus()
        except BaseException:
            self.close()
            raise

    # -- set-up ---------------------------------------------------------------------------
    def _start_x(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.procs.append(xvfb)
        number = b""
        deadline = Deadline()
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], deadline.left())
            check(ready, "Xvfb did not announce its display")
            chunk = os.read(read, 16)
            check(chunk, "Xvfb ended before it announced its display")
            number += chunk
        os.close(read)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.x = xdisplay.Display(self.env["DISPLAY"])
        self.root = self.x.screen().root
        check(self.x.has_extension("XTEST"), "the X server has no XTEST")

    def _start_window_manager(self):
        self.root.change_attributes(event_mask=X.PropertyChangeMask | X.SubstructureNotifyMask)
        self.x.sync()
        check_atom = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        # openbox places a window that asks for no place of its own in the middle of the
        # screen's free area (its default puts it in the top left corner, where a window
        # placed at 0, 0 by its program would be too).
        config = os.path.join(self.home, "openbox-rc.xml")
        with open(config, "w") as f:
            f.write(OPENBOX_CONFIG)
        self.procs.append(subprocess.Popen(["openbox", "--sm-disable", "--config-file", config],
                                           env=self.env,
                                           stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        self.wait_x(lambda: self.root.get_full_property(check_atom, X.AnyPropertyType),
                    "openbox did not start")

    def _start_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                "--print-address=1"], env=self.env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
        self.procs.append(bus)
        ready, _, _ = select.select([bus.stdout], [], [], LIMIT)
        check(ready, "the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        from dbus.mainloop.glib import DBusGMainLoop
        self.bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"],
                                          mainloop=DBusGMainLoop())

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    # -- X --------------------------------------------------------------------------------
    def wait_x(self, condition, message, deadline=None):
        """Waits until condition() is true, checking it again after every X event."""
        deadline = deadline or Deadline()
        while True:
            while self.x.pending_events():
                self.x.next_event()
            result = condition()
            if result:
                return result
            check(not deadline.passed(), message)
            select.select([self.x.fileno()], [], [], min(deadline.left(), 0.25))

    def next_x_event(self, seconds):
        """Waits for the next X event, at most the given time."""
        if not self.x.pending_events():
            select.select([self.x.fileno()], [], [], seconds)
        while self.x.pending_events():
            self.x.next_event()

    def panel_windows(self):
        """The panel's top-level windows: (window, mapped)."""
        found = []

        def walk(window):
            try:
                wm_class = window.get_wm_class()
                attributes = window.get_attributes()
            except Exception:  # a window that went away while we looked
                return
            if wm_class and "calyxon-panel" in wm_class:
                found.append((window, attributes.map_state == X.IsViewable))
                return
            for child in window.query_tree().children:
                walk(child)

        for child in self.root.query_tree().children:
            walk(child)
        return found

    def mapped_panel(self):
        for window, mapped in self.panel_windows():
            if mapped:
                return window
        return None

    def origin(self, window):
        where = window.translate_coords(self.root, 0, 0)
        return (-where.x, -where.y)

    def move(self, x, y):
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
        self.x.sync()

    def press(self, button=1):
        xtest.fake_input(self.x, X.ButtonPress, button)
        self.x.sync()

    def release(self, button=1):
        xtest.fake_input(self.x, X.ButtonRelease, button)
        self.x.sync()

    def wait_pointer_free(self, deadline=None):
        """Waits until no client holds the pointer (the window manager's move is over)."""
        def free():
            status = self.root.grab_pointer(False, 0, X.GrabModeAsync, X.GrabModeAsync,
                                            X.NONE, X.NONE, X.CurrentTime)
            if status == X.GrabSuccess:
                self.x.ungrab_pointer(X.CurrentTime)
                self.x.sync()
                return True
            return False
        wait_for(free, "the pointer stayed grabbed", deadline, self)

    def click(self, x, y):
        self.move(x, y)
        self.press()
        self.release()

    def key(self, keysym_name):
        from Xlib import XK
        code = self.x.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    def chord(self, *keysym_names):
        """Presses the keys in order and lets them go in reverse (Control_L, Tab: Ctrl+Tab),
        as a keyboard does; the pointer is not touched."""
        from Xlib import XK
        codes = [self.x.keysym_to_keycode(XK.string_to_keysym(n)) for n in keysym_names]
        for code in codes:
            xtest.fake_input(self.x, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    def focus_window(self, window):
        """Gives the window the keyboard focus, as a window manager would."""
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.sync()

    def grab(self, x, y, w, h):
        """The screen's pixels as rows of (r, g, b) bytes: bytes of length w*h*3."""
        image = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        rgb = bytearray(w * h * 3)
        rgb[0::3] = data[2::4]
        rgb[1::3] = data[1::4]
        rgb[2::3] = data[0::4]
        return bytes(rgb)

    # -- bus ------------------------------------------------------------------------------
    def wait_name(self, name, present=True, deadline=None):
        """Waits for a bus name to gain (or lose) its owner, on NameOwnerChanged."""
        from gi.repository import GLib
        deadline = deadline or Deadline()
        loop = GLib.MainLoop()

        def changed(_name, _old, new):
            if bool(new) == present:
                loop.quit()

        match = self.bus.add_signal_receiver(changed, signal_name="NameOwnerChanged",
                                             dbus_interface="org.freedesktop.DBus", arg0=name)
        try:
            if bool(self.bus.name_has_owner(name)) != present:
                timer = GLib.timeout_add(int(deadline.left() * 1000), loop.quit)
                loop.run()
                if bool(self.bus.name_has_owner(name)) != present:
                    raise Failure(f"{name} did not {'appear' if present else 'go'} on the bus")
                GLib.source_remove(timer)
        finally:
            match.remove()

    def manager(self):
        return dbus.Interface(self.bus.get_object(SERVICE, MANAGER_PATH), MANAGER)

    def page(self):
        return int(self.bus.get_object(SERVICE, MANAGER_PATH).Get(
            MANAGER, "Page", dbus_interface=PROPERTIES))

    def busctl(self, *words):
        out = subprocess.run(["busctl", "--address=" + self.env["DBUS_SESSION_BUS_ADDRESS"]]
                             + list(words), env=self.env, capture_output=True, text=True,
                             timeout=LIMIT)
        check(out.returncode == 0, f"busctl {' '.join(words)}: {out.stderr.strip()}")
        return out.stdout.strip()

    def ctl(self, *words, expect=0):
        out = subprocess.run([self.tool("calyxon-ctl")] + list(words), env=self.env,
                             capture_output=True, text=True, timeout=LIMIT)
        check(out.returncode == expect,
              f"calyxon-ctl {' '.join(words)} gave {out.returncode}: {out.stderr.strip()}")
        return out.stdout.strip()

    # -- accessibility --------------------------------------------------------------------
    def accessible(self, *prefixes):
        """The panel's controls whose accessible names start with a prefix, as read from
        the accessibility bus: a list of dicts (role, name, value, showing, box)."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")
        out = subprocess.run(["/usr/bin/python3", script] + list(prefixes), env=self.env,
                             capture_output=True, text=True, timeout=LIMIT * 2)
        check(out.returncode == 0, "accessibility: " + out.stderr.strip())
        controls = []
        for line in filter(None, out.stdout.splitlines()):
            role, name, value, showing, box = line.split("\t")
            controls.append(dict(role=role, name=name,
                                 value=None if value == "-" else float(value),
                                 showing=showing == "1",
                                 box=tuple(int(v) for v in box.split(","))))
        return controls

    def focused(self):
        """The accessible name of the control that has the keyboard focus ("" for none)."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")
        out = subprocess.run(["/usr/bin/python3", script, "--focused"], env=self.env,
                             capture_output=True, text=True, timeout=LIMIT * 2)
        check(out.returncode == 0, "accessibility: " + out.stderr.strip())
        return out.stdout.strip()

    # -- the panel ------------------------------------------------------------------------
    def tool(self, name):
        return os.path.join(self.build, {"calyxon-panel": "app", "calyxon-ctl": "tools/ctl",
                                         "calyxon-diag": "tools/diag"}[name], name)

    def start_panel(self, *args, driver="sim:signals=steady", program=None, env=None,
                    accessible=False):
        run_env = dict(self.env)
        if driver is not None:
            run_env["CALYXON_DRIVER"] = driver
        if accessible:
            # Qt offers its controls once the accessibility bus runs: it is started first,
            # so that the panel's start does not wait on the bus's own.
            script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")
            out = subprocess.run(["/usr/bin/python3", script, "--start"], env=self.env,
                                 capture_output=True, text=True, timeout=LIMIT * 2)
            check(out.returncode == 0, "the accessibility bus did not start: " + out.stderr)
            run_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        run_env.update(env or {})
        log = open(os.path.join(self.home, f"panel-{len(self.procs)}.log"), "w+")
        proc = subprocess.Popen([program or self.tool("calyxon-panel")] + list(args),
                                env=run_env, stdout=subprocess.DEVNULL, stderr=log)
        proc.log = log
        self.procs.append(proc)
        return proc

    def wait_panel_window(self, proc=None, deadline=None):
        """Waits until the panel's window is mapped and its first frame is on the screen."""
        def ready():
            if proc is not None:
                check(proc.poll() is None,
                      f"the panel ended with {proc.returncode}: {output(proc)}")
            return self.mapped_panel()
        try:
            return self.wait_x(ready, "the panel's window was not mapped", deadline)
        except Failure:
            if proc is not None:
                windows = [(hex(w.id), mapped) for w, mapped in self.panel_windows()]
                raise Failure(f"the panel's window was not mapped (its windows: {windows}, "
                              f"running: {proc.poll() is None}); the panel said: "
                              + output(proc))
            raise

    def wait_exit(self, proc, deadline=None):
        deadline = deadline or Deadline()
        try:
            return proc.wait(timeout=deadline.left())
        except subprocess.TimeoutExpired:
            raise Failure("the process did not end")

    def wait_unmapped(self, deadline=None):
        self.wait_x(lambda: self.mapped_panel() is None, "the panel's window stayed mapped",
                    deadline)


def output(proc):
    proc.log.seek(0)
    return proc.log.read().strip()


def wait_for(condition, message, deadline=None, desktop=None):
    """Waits for a state that no event announces (pixels on the screen after a repaint):
    checks it after each X event or at most every 50 ms, within the deadline."""
    deadline = deadline or Deadline()
    while True:
        result = condition()
        if result:
            return result
        check(not deadline.passed(), message)
        if desktop is not None:
            select.select([desktop.x.fileno()], [], [], min(deadline.left(), 0.05))
            while desktop.x.pending_events():
                desktop.x.next_event()
        else:
            time.sleep(min(deadline.left(), 0.05))


def difference(a, b, threshold=48):
    """The share of pixels of two same-sized RGB buffers that differ by more than threshold
    in any channel."""
    check(len(a) == len(b), "pictures of different sizes")
    differing = 0
    n = len(a) // 3
    for i in range(0, len(a), 3):
        if (abs(a[i] - b[i]) > threshold or abs(a[i + 1] - b[i + 1]) > threshold
                or abs(a[i + 2] - b[i + 2]) > threshold):
            differing += 1
    return differing / n


def run_cases(cases, build, names):
    """Runs the named cases (all when none is named), each on a desktop of its own."""
    failed = 0
    for name in names or list(cases):
        desktop = Desktop(build)
        started = time.monotonic()
        try:
            cases[name](desktop)
            print(f"PASS {name} ({time.monotonic() - started:.1f} s)")
        except Failure as failure:
            failed += 1
            print(f"FAIL {name}: {failure}")
        except Exception as error:  # a broken step fails its case, and the others run
            failed += 1
            print(f"FAIL {name}: {type(error).__name__}: {error}")
        finally:
            desktop.close()
    return 1 if failed else 0


def _interrupted(*_):
    raise KeyboardInterrupt()


# A test run that times out terminates the case: its desktop is still torn down.
signal.signal(signal.SIGTERM, _interrupted)
