#!/usr/bin/python3
"""Finds the panel on the session's accessibility bus, then a control of it whose accessible
name ends with the given text, and prints its role and value (value interface) as
"ROLE VALUE". Exits 1 when the panel or the control is not found within the time limit.

Usage: atspi_probe.py NAME_SUFFIX
"""
import sys
import time

import pyatspi

LIMIT = 20.0


def find(node, suffix, depth=0):
    if node is None or depth > 12:
        return None
    name = node.name or ""
    if name.endswith(suffix) and node.getRole() != pyatspi.ROLE_LABEL:
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), suffix, depth + 1)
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
    suffix = sys.argv[1]
    end = time.monotonic() + LIMIT
    # The panel registers with the accessibility bus as it starts; no event reaches a
    # client that is not yet registered itself, so its arrival is looked for again until
    # the limit.
    while True:
        app = panel()
        control = find(app, suffix) if app is not None else None
        if control is not None:
            break
        if time.monotonic() > end:
            print("panel found" if app else "panel not on the accessibility bus",
                  "; no control named ...", suffix)
            return 1
        time.sleep(0.1)
    value = control.queryValue().currentValue
    print(control.getRoleName(), value, control.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
