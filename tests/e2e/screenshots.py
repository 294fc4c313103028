#!/usr/bin/python3
"""Takes the README's pictures from the real panel on the simulator: the input page and
the mix page of analogue outputs 1&2, with live signals on the meters, the window's
transparent corners kept transparent.

Usage: screenshots.py BUILD_DIR OUTPUT_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Desktop, check, wait_for  # noqa: E402
from panel_cases import start, tab_point  # noqa: E402

KEY = (255, 0, 255)  # what shows through the transparent corners, made transparent again
WIDTH, HEIGHT = 703, 678


def shoot(desktop, window, page, path):
    from PIL import Image
    origin = desktop.origin(window)
    desktop.click(*tab_point(origin, page))
    wait_for(lambda: desktop.page() == page, f"Page did not become {page}")
    # The meters have moved for a second of signal once the page has been read back.
    meters = desktop.grab(origin[0] + 30, origin[1] + 145, 640, 483)
    wait_for(lambda: desktop.grab(origin[0] + 30, origin[1] + 145, 640, 483) != meters,
             "the meters did not move", desktop=desktop)
    image = Image.frombytes("RGB", (WIDTH, HEIGHT), desktop.grab(*origin, WIDTH, HEIGHT))
    rgba = image.convert("RGBA")
    rgba.putdata([(0, 0, 0, 0) if p[:3] == KEY else p for p in rgba.getdata()])
    rgba.save(path, optimize=True)


def main():
    build, out = sys.argv[1], sys.argv[2]
    desktop = Desktop(build)
    try:
        from Xlib import X
        below = desktop.root.create_window(0, 0, 1280, 1024, 0, desktop.x.screen().root_depth,
                                           override_redirect=True, background_pixel=0xFF00FF)
        below.map()
        desktop.x.sync()
        proc, window = start(desktop, driver="sim:inputs=mic/inst/line/mic")
        below.configure(stack_mode=X.Below)
        desktop.ctl("set", "AI_MicGain", "0", "42")
        desktop.ctl("set", "AI_PhantomPower", "0", "on")
        shoot(desktop, window, 0, os.path.join(out, "panel-input.png"))
        shoot(desktop, window, 2, os.path.join(out, "panel-mix.png"))
        check(proc.poll() is None, "the panel ended")
    finally:
        desktop.close()
    print(f"pictures written to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
