#!/usr/bin/python3
"""End-to-end cases of the panel as a user meets it: real X input events on the real
program under an X server of the test's own, read back through the automation interface,
the screen, the files it writes and the accessibility bus.

Usage: panel_cases.py BUILD_DIR [CASE...]
"""
import os
import subprocess
import sys
import tempfile

from Xlib import X, Xatom

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (CLOSE_BUTTON, MANAGER, MANAGER_PATH, SCREEN_H, SCREEN_W, SERVICE,  # noqa
                     SIM_SERVICE, VIEW_H, VIEW_W, VIEW_X, VIEW_Y, Deadline, Failure, check,
                     difference, run_cases, wait_for)

# Tab rectangles of the view (left, top, right, bottom), pages 0-9.
TABS = [(1, 104, 80, 121), (83, 104, 176, 121), (223, 104, 269, 121), (269, 104, 315, 121),
        (316, 104, 362, 121), (364, 104, 410, 121), (410, 104, 456, 121), (457, 104, 503, 121),
        (509, 104, 570, 121), (578, 104, 642, 121)]
PAGE_FILES = ["input", "output", "mix-ao12", "mix-ao34", "mix-ao56", "mix-ao78", "mix-do12",
              "mix-headphones", "adat", "diagram"]
# What the reference pictures are drawn with; the panel runs on the same unit.
GALLERY_DRIVER = "sim:inputs=mic/inst/line/mic,signals=steady"
# A page on the screen may differ from the view's own picture of it in its meters (the
# levels move) and in the mix strips the reference links; a page of another kind differs
# in more than twice as many pixels. Mix pages differ from each other only in a few
# legends: Page tells them apart.
PAGE_TOLERANCE = 0.05
PAGE_KINDS = ["input", "output", "mix", "mix", "mix", "mix", "mix", "mix", "adat", "diagram"]

def tab_point(origin, page):
    left, top, right, bottom = TABS[page]
    return (origin[0] + VIEW_X + (left + right) // 2, origin[1] + VIEW_Y + (top + bottom) // 2)


def start(desktop, *args, **kwargs):
    proc = desktop.start_panel(*args, **kwargs)
    window = desktop.wait_panel_window(proc)
    desktop.wait_name(SERVICE)
    return proc, window


def read_png_rgb(path):
    from PIL import Image
    image = Image.open(path).convert("RGB")
    return image.size, image.tobytes()


def case_tabs_show_their_pages(desktop):
    """Each tab clicked shows its page: Page reads it back, and the screen shows what the
    view draws for that page."""
    pictures = tempfile.mkdtemp(dir=desktop.home)
    gallery = os.path.join(desktop.build, "gui/gallery/calyxon-gallery")
    out = subprocess.run([gallery, "--view", pictures], capture_output=True, text=True,
                         env=dict(desktop.env, QT_QPA_PLATFORM="offscreen"), timeout=120)
    check(out.returncode == 0, "the view's pictures were not drawn: " + out.stderr)
    proc, window = start(desktop, driver=GALLERY_DRIVER)
    desktop.ctl("set", "Mode", "3")  # the reference's ADAT port, used both ways
    origin = desktop.origin(window)
    references = [read_png_rgb(os.path.join(pictures, f"page-{p}-{name}.png"))
                  for p, name in enumerate(PAGE_FILES)]
    for size, _ in references:
        check(size == (VIEW_W, VIEW_H), f"a reference picture is {size}")

    def screen():
        return desktop.grab(origin[0] + VIEW_X, origin[1] + VIEW_Y, VIEW_W, VIEW_H)
    for page in list(range(1, 10)) + [0]:
        desktop.click(*tab_point(origin, page))
        wait_for(lambda: desktop.page() == page, f"Page did not become {page}")
        reference = references[page][1]
        wait_for(lambda: difference(screen(), reference) <= PAGE_TOLERANCE,
                 f"page {page} on the screen differs from the view's picture of it",
                 desktop=desktop)
        shot = screen()
        for other, (_, picture) in enumerate(references):
            if PAGE_KINDS[other] != PAGE_KINDS[page]:
                check(difference(shot, picture) > PAGE_TOLERANCE,
                      f"page {page} on the screen looks like page {other}")
    check(proc.poll() is None, "the panel ended")


def case_green_corner_is_transparent(desktop):
    """A click on a pure green corner reaches the window below the panel, not the panel:
    the panel neither takes it nor starts moving."""
    from Xlib import X
    below = desktop.root.create_window(0, 0, 1280, 1024, 0, desktop.x.screen().root_depth,
                                       override_redirect=True, background_pixel=0x336699,
                                       event_mask=X.ButtonPressMask)
    below.map()
    desktop.x.sync()
    proc, window = start(desktop)
    below.configure(stack_mode=X.Below)
    desktop.x.sync()
    origin = desktop.origin(window)
    # The corner of the picture is pure green: the screen shows the window below there.
    corner = desktop.grab(origin[0] + 1, origin[1] + 1, 1, 1)
    check(corner == bytes((0x33, 0x66, 0x99)), f"the corner shows {tuple(corner)}")
    presses = []

    def pressed():
        while desktop.x.pending_events():
            event = desktop.x.next_event()
            if event.type == X.ButtonPress and event.window.id == below.id:
                presses.append((event.root_x, event.root_y))
        return presses
    desktop.click(origin[0] + 1, origin[1] + 1)
    wait_for(pressed, "the click on the green corner did not reach the window below",
             desktop=desktop)
    check(presses[0] == (origin[0] + 1, origin[1] + 1), f"press at {presses[0]}")
    # A click on the background next to the view does reach the panel: the window below
    # sees nothing of it.
    presses.clear()
    desktop.click(origin[0] + 20, origin[1] + 300)
    desktop.x.sync()
    check(not pressed(), "a click on the panel's background fell through")
    check(desktop.origin(window) == origin, "the window moved")
    check(proc.poll() is None, "the panel ended")


def case_window_opens_where_it_was_left(desktop):
    """Dragged by its background and closed with its close button, the panel opens again
    at the same place."""
    proc, window = start(desktop)
    x0, y0 = desktop.origin(window)
    grip = (x0 + 15, y0 + 400)  # background left of the view
    # The window manager takes the move over once the panel has asked it to and moves the
    # window with the pointer from where the pointer is then; motion made before that is
    # lost. So the pointer moves on one pixel at a time until the window follows, and then
    # to the end: the window has moved by the pointer's way from a point on that path.
    desktop.move(*grip)
    desktop.press()
    deadline = Deadline()
    step = 0
    while desktop.origin(window) == (x0, y0):
        check(not deadline.passed(), "the window did not follow the drag")
        step += 1
        desktop.move(grip[0] + step, grip[1] + step // 2)
        desktop.next_x_event(0.05)
    end = (grip[0] + 137 + step, grip[1] + 81 + step // 2)
    desktop.move(*end)

    def arrived():
        dx, dy = desktop.origin(window)[0] - x0, desktop.origin(window)[1] - y0
        return 137 <= dx <= 137 + step and 81 <= dy <= 81 + step // 2
    wait_for(arrived, f"the window is at {desktop.origin(window)} after the drag",
             desktop=desktop)
    desktop.release()
    desktop.wait_pointer_free()
    moved = desktop.origin(window)
    close = (moved[0] + CLOSE_BUTTON[0], moved[1] + CLOSE_BUTTON[1])
    desktop.click(*close)
    check(desktop.wait_exit(proc) == 0, "the panel did not end cleanly")
    position = os.path.join(desktop.env["CALYXON_CONFIG_DIR"], "Calyxon Control Panel.xml")
    check(os.path.exists(position), "no position file was written")
    again, window = start(desktop)
    check(desktop.origin(window) == moved,
          f"opened at {desktop.origin(window)}, left at {moved}")
    check(again.poll() is None, "the panel ended")


def case_first_start_is_placed_by_the_window_manager(desktop):
    """Without a stored position the window asks for no place: the window manager puts
    it where it puts new windows (here, centred on the free screen)."""
    position = os.path.join(desktop.env["CALYXON_CONFIG_DIR"], "Calyxon Control Panel.xml")
    check(not os.path.exists(position), "a position is stored before the first start")
    proc, window = start(desktop)
    width, height = window.get_geometry().width, window.get_geometry().height
    centred = ((SCREEN_W - width) // 2, (SCREEN_H - height) // 2)
    x, y = desktop.origin(window)
    check(abs(x - centred[0]) <= 1 and abs(y - centred[1]) <= 1,
          f"opened at {(x, y)}, not where the window manager places it ({centred})")
    check(proc.poll() is None, "the panel ended")


def case_second_starts(desktop):
    """A second start hands over to the running panel: plainly it brings it to the front
    and ends, with -EXIT it closes it, with -hide it sets up the units and ends; the
    running panel answers each as a real process."""
    first, window = start(desktop)
    for args, first_survives in ((), True), (("-hide",), True), (("-EXIT",), False):
        second = desktop.start_panel(*args)
        check(desktop.wait_exit(second) == 0, f"second start {args} failed")
        if first_survives:
            check(first.poll() is None, f"the first panel ended after a start with {args}")
            check(desktop.mapped_panel() is not None, "the window went")
            check(len(desktop.panel_windows()) == 1, "a second window was made")
        else:
            check(desktop.wait_exit(first) == 0, "the first panel did not close on -EXIT")
            desktop.wait_name(SERVICE, present=False)
    # Without a running panel: -hide writes the settings file and shows no window;
    # -exit has nobody to tell and ends.
    settings = os.path.join(desktop.env["CALYXON_CONFIG_DIR"], "calyxon-panel.xml")
    if os.path.exists(settings):
        os.remove(settings)
    alone = desktop.start_panel("-hide")
    check(desktop.wait_exit(alone) == 0, "-hide alone failed")
    check(os.path.exists(settings), "-hide did not write the settings file")
    check(not desktop.panel_windows(), "-hide made a window")
    check(desktop.wait_exit(desktop.start_panel("-exit")) == 0, "-exit alone failed")


def case_about_box_has_a_modal_frame(desktop):
    """The About box, opened from the background's menu, is 235 x 55 dialog units of the
    template's font (353 x 89 pixels) in a frame with a caption and a close button that the
    window manager neither minimises nor maximises; Return is its OK."""
    proc, window = start(desktop)
    x0, y0 = desktop.origin(window)
    desktop.move(x0 + 15, y0 + 400)  # background left of the view
    desktop.press(3)
    desktop.release(3)

    def menu_open():
        return any(c.get_attributes().override_redirect and
                   c.get_attributes().map_state == X.IsViewable
                   for c in desktop.root.query_tree().children)
    desktop.wait_x(menu_open, "the background's menu did not open")

    def about():
        for found, mapped in desktop.panel_windows():
            if mapped and found.get_wm_name() == "About Calyxon":
                return found
        return None
    # The entry's mnemonic: a menu takes the keyboard a moment after it is mapped, and a
    # key sent before that reaches the panel, where "a" does nothing. So the key is sent
    # again while the menu is still open and no box came, which no number of arrow keys
    # could do without risking the wrong entry.
    box = None
    for _ in range(5):
        desktop.key("a")
        try:
            box = desktop.wait_x(about, "", Deadline(3.0))
            break
        except Failure:
            check(menu_open(), "the menu closed without opening the About box")
    box = box or desktop.wait_x(about, "the About box did not open")
    geometry = box.get_geometry()
    check((geometry.width, geometry.height) == (353, 89),
          f"the About box is {geometry.width} x {geometry.height}")
    # The window manager offers neither maximising nor resizing a box of a fixed size.
    # (openbox keeps a minimise button on every dialog whatever the client asks: it
    # deliberately ignores the Motif hint for buttons. Other window managers follow it.)
    allowed_atom = desktop.x.intern_atom("_NET_WM_ALLOWED_ACTIONS")
    desktop.wait_x(lambda: box.get_full_property(allowed_atom, Xatom.ATOM),
                   "the window manager did not list the box's actions")
    allowed = {desktop.x.get_atom_name(a)
               for a in box.get_full_property(allowed_atom, Xatom.ATOM).value}
    for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                   "_NET_WM_ACTION_RESIZE"):
        check(action not in allowed, f"the About box can be {action}: {sorted(allowed)}")
    check("_NET_WM_ACTION_CLOSE" in allowed, f"the About box cannot be closed: {sorted(allowed)}")
    # The box asks for a caption, a system menu and close, and neither minimise nor
    # maximise (Motif hints: flags, functions, decorations).
    mwm = box.get_full_property(desktop.x.intern_atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
    check(mwm is not None, "the About box states no frame")
    flags, functions, decorations = mwm.value[0], mwm.value[1], mwm.value[2]
    minimise, maximise, close = 8, 16, 32  # functions
    title, menu, minimise_button, maximise_button = 8, 16, 32, 64  # decorations
    check(flags & 3 == 3 and functions & (minimise | maximise) == 0 and functions & close,
          f"the About box's functions are {functions:#x}")
    check(decorations & (title | menu) == title | menu and
          decorations & (minimise_button | maximise_button) == 0,
          f"the About box's decorations are {decorations:#x}")
    state = box.get_full_property(desktop.x.intern_atom("_NET_WM_STATE"), Xatom.ATOM)
    check(state and desktop.x.intern_atom("_NET_WM_STATE_MODAL") in state.value,
          "the About box is not modal")
    types = box.get_full_property(desktop.x.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM)
    check(types and types.value[0] == desktop.x.intern_atom("_NET_WM_WINDOW_TYPE_DIALOG"),
          "the About box is not a dialog")
    extents = box.get_full_property(desktop.x.intern_atom("_NET_FRAME_EXTENTS"),
                                    Xatom.CARDINAL)
    check(extents is not None and extents.value[2] > 0, "the About box has no caption")

    desktop.key("Return")
    desktop.wait_x(lambda: about() is None, "Return did not close the About box")
    check(proc.poll() is None, "the panel ended with its About box")


def control(desktop, name, role):
    """The one showing control of an accessible name and role."""
    found = [c for c in desktop.accessible(name) if c["name"] == name and c["role"] == role
             and c["showing"]]
    check(len(found) == 1, f"{len(found)} showing {role} controls named {name!r}")
    return found[0]


def member(desktop, name, *params):
    """A member with parameters read with busctl, as a one-shot shell client would."""
    types = "i" * len(params)
    words = ["call", SERVICE, MANAGER_PATH, MANAGER, name] + ([types] + [str(p) for p in params]
                                                               if params else [])
    return desktop.busctl(*words).split()[1]


def box_pixels(desktop, box):
    x, y, w, h = box
    return desktop.grab(x, y, w, h)


def case_fader_drag_and_automation(desktop):
    """The first microphone fader dragged with the pointer changes AI_MicGain as busctl
    reads it; MixInputGain set with calyxon-ctl moves the mix fader on the screen, and
    the accessibility bus reads each fader's value."""
    proc, window = start(desktop, driver="sim:inputs=mic,signals=off", accessible=True)
    fader = control(desktop, "AI1 Microphone gain (dB)", "slider")
    check(fader["value"] == 10 and member(desktop, "AI_MicGain", 0) == "10",
          f"the microphone gain starts at {fader['value']}")
    x, y, w, h = fader["box"]
    # From the bottom of the track (the handle sits there at the lowest gain) to the top.
    desktop.move(x + w // 2, y + h - 4)
    desktop.press()
    for step in range(1, 21):
        desktop.move(x + w // 2, y + h - 4 - (h - 8) * step // 20)
    desktop.release()
    wait_for(lambda: member(desktop, "AI_MicGain", 0) == "65",
             "the dragged fader did not take the microphone gain to its top")
    check(control(desktop, "AI1 Microphone gain (dB)", "slider")["value"] == 65,
          "the fader's accessible value is not the gain")

    desktop.ctl("set", "Page", "2")
    fader = control(desktop, "Mix AO 1/2, AI1 Gain", "slider")
    before = box_pixels(desktop, fader["box"])
    desktop.ctl("set", "MixInputGain", "0", "0", "-5120")  # -20 dB
    wait_for(lambda: box_pixels(desktop, fader["box"]) != before,
             "the mix fader did not move on the screen", desktop=desktop)
    value = control(desktop, "Mix AO 1/2, AI1 Gain", "slider")["value"]
    check(value != 0, f"the mix fader's value stayed {value}")
    check(proc.poll() is None, "the panel ended")


def case_controls_follow_the_unit(desktop):
    """Changes made at the simulated unit reach the controls: a microphone plugged into
    input 3 shows its gain fader, the front-panel volume knob turns the master volume,
    the digital input losing its lock lights its lamp, and a second unit plugged in and
    removed is counted."""
    proc, window = start(desktop, driver="sim:signals=off", accessible=True)
    check(desktop.ctl("sim", "units") == "0", "the simulator does not list unit 0")
    check(not control_showing(desktop, "AI3 Microphone gain (dB)"),
          "a line input shows a microphone fader")
    desktop.ctl("sim", "jack", "0", "2", "mic")
    wait_for(lambda: control_showing(desktop, "AI3 Microphone gain (dB)"),
             "the microphone plugged into input 3 did not show its fader")
    check(desktop.ctl("call", "GetAI_Type", "2") == "1", "input 3 is not a microphone")

    lamp = [c for c in desktop.accessible("Digital input unlocked") if c["showing"]]
    check(len(lamp) == 1, "no digital input lock lamp")
    before = box_pixels(desktop, lamp[0]["box"])
    desktop.ctl("sim", "lock", "0", "off")
    wait_for(lambda: box_pixels(desktop, lamp[0]["box"]) != before,
             "the unlocked lamp did not change", desktop=desktop)
    desktop.ctl("call", "GetDI_IsLocked", expect=1)

    desktop.ctl("set", "Page", "1")
    check(control(desktop, "Master volume entry", "text")["value"] == 0, "the volume is not 0 dB")
    desktop.ctl("sim", "knob", "0", "-2560")
    wait_for(lambda: control(desktop, "Master volume entry", "text")["value"] == -10,
             "the turned knob did not reach the master volume display")

    unit = desktop.ctl("sim", "plug")
    wait_for(lambda: desktop.ctl("call", "GetNumDevices") == "2", "the plugged unit is missing")
    desktop.ctl("sim", "unplug", unit)
    wait_for(lambda: desktop.ctl("call", "GetNumDevices") == "1", "the removed unit stayed")
    check(proc.poll() is None, "the panel ended")


def control_showing(desktop, name):
    return any(c["showing"] for c in desktop.accessible(name) if c["name"] == name)


def case_no_unit_and_the_simulator_door(desktop):
    """Without a unit the empty window says so on its background; the simulator's demo
    controls are on the bus only while the panel runs on the simulated driver, and
    calyxon-ctl sim reports where they are missing."""
    proc, window = start(desktop, driver=None, accessible=True)
    check(control_showing(desktop, "No Calyxon unit found"), "no notice on the empty window")
    check(not desktop.bus.name_has_owner(SIM_SERVICE), "the simulator is served without it")
    desktop.ctl("sim", "units", expect=1)
    desktop.ctl("sim", "bogus", expect=2)
    subprocess.run([desktop.tool("calyxon-panel"), "-exit"], env=desktop.env, timeout=60)
    check(desktop.wait_exit(proc) == 0, "the panel did not close")
    proc, window = start(desktop, driver="sim:units=2", accessible=True)
    desktop.wait_name(SIM_SERVICE)
    check(not control_showing(desktop, "No Calyxon unit found"), "the notice covers the view")
    check(desktop.ctl("sim", "units").split() == ["0", "1"], "the simulator's units")
    desktop.ctl("sim", "jack", "0", "5", "mic", expect=1)  # channel 6 has no microphone input
    desktop.ctl("sim", "knob", "0", "40000", expect=1)
    desktop.ctl("sim", "jack", "0", "1", "guitar", expect=1)


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
