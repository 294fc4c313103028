#!/usr/bin/python3
"""Listens on the session's accessibility bus for the panel's value and checked-state
events and focus changes and prints one line per event, "KIND<TAB>NAME" (KIND "value",
"checked" or "focused"), as they arrive. It prints "ready" once it listens, and ends when its input closes.

Usage: atspi_events.py
"""
import sys
import threading

import pyatspi
from gi.repository import GLib


def main():
    def value(event):
        print(f"value\t{event.source.name}", flush=True)

    def checked(event):
        print(f"checked\t{event.source.name}", flush=True)

    def focus(event):
        if event.detail1:
            print(f"focused\t{event.source.name}", flush=True)

    registry = pyatspi.Registry
    registry.registerEventListener(focus, "object:state-changed:focused")
    registry.registerEventListener(value, "object:property-change:accessible-value")
    registry.registerEventListener(checked, "object:state-changed:checked")

    # The test ends the listener by closing its input.
    def wait_for_eof():
        sys.stdin.read()
        GLib.idle_add(registry.stop)

    threading.Thread(target=wait_for_eof, daemon=True).start()
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
