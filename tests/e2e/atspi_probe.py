#!/usr/bin/python3
"""Reads the panel's controls from the session's accessibility bus: one line per control
whose accessible name starts with one of the given prefixes, as
"ROLE<TAB>NAME<TAB>VALUE<TAB>SHOWING<TAB>X,Y,W,H" (VALUE "-" without a value interface,
SHOWING 1 or 0, the extents on the screen). Exits 1 when the panel does not appear on
the bus within the time limit.

With --focused it prints the name of the control that has the keyboard focus instead;
with --tree every object of the panel as "ROLE<TAB>NAME<TAB>VALUE<TAB>SHOWING<TAB>FOCUSABLE".

Usage: atspi_probe.py PREFIX...  |  atspi_probe.py --focused  |  atspi_probe.py --tree
       |  atspi_probe.py --start
"""
import sys
import time

import pyatspi

LIMIT = 20.0


def walk(node, prefixes, out, depth=0):
    if node is None or depth > 12:
        return
    name = node.name or ""
    if any(name.startswith(p) for p in prefixes):
        try:
            value = str(node.queryValue().currentValue)
        except NotImplementedError:
            value = "-"
        showing = int(node.getState().contains(pyatspi.STATE_SHOWING))
        try:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            extents = f"{box.x},{box.y},{box.width},{box.height}"
        except NotImplementedError:
            extents = "0,0,0,0"
        out.append(f"{node.getRoleName()}\t{name}\t{value}\t{showing}\t{extents}")
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), prefixes, out, depth + 1)


def tree(node, out, depth=0):
    if node is None or depth > 12:
        return
    try:
        value = str(node.queryValue().currentValue)
    except NotImplementedError:
        value = "-"
    state = node.getState()
    out.append(f"{node.getRoleName()}\t{node.name or ''}\t{value}\t"
               f"{int(state.contains(pyatspi.STATE_SHOWING))}\t"
               f"{int(state.contains(pyatspi.STATE_FOCUSABLE))}")
    for i in range(node.childCount):
        tree(node.getChildAtIndex(i), out, depth + 1)


def focused(node, depth=0):
    if node is None or depth > 12:
        return None
    if node.getState().contains(pyatspi.STATE_FOCUSED):
        return node
    for i in range(node.childCount):
        found = focused(node.getChildAtIndex(i), depth + 1)
        if found is not None:
            return found
    return None


def panel():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "calyxon-panel":
            return app
    return None


def main():
    if sys.argv[1:] == ["--start"]:
        # Starts the accessibility bus and its registry, so that a program started next
        # finds them running.
        pyatspi.Registry.getDesktop(0).childCount
        return 0
    end = time.monotonic() + LIMIT
    # The panel registers once the accessibility bus runs, which this client's first
    # call starts; a client that is not registered itself gets no event of it, so the
    # registry is asked again until the panel is there.
    while (app := panel()) is None:
        if time.monotonic() > end:
            print("the panel is not on the accessibility bus", file=sys.stderr)
            return 1
        time.sleep(0.05)
    if sys.argv[1:] == ["--focused"]:
        node = focused(app)
        print(node.name if node is not None else "")
        return 0
    out = []
    if sys.argv[1:] == ["--tree"]:
        tree(app, out)
        print("\n".join(out))
        return 0
    walk(app, sys.argv[1:], out)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
