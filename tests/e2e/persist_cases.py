#!/usr/bin/python3
"""End-to-end case of the simulated unit that keeps its settings: the panel on
CALYXON_DRIVER=sim:persist=1 with the case's own XDG_CONFIG_HOME, a gain set over the
automation interface, the panel ended and started again, the gain read back (the panel
reads a unit with firmware 1.3 or later as it opens it).

Usage: persist_cases.py BUILD_DIR [CASE...]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MANAGER, MANAGER_PATH, SERVICE, check, run_cases  # noqa: E402

# A microphone in input 1 (the jacks are not kept: each start plugs it in again).
DRIVER = "sim:persist=1,inputs=mic,signals=off"


def start(desktop):
    proc = desktop.start_panel(driver=DRIVER)
    desktop.wait_panel_window(proc)
    desktop.wait_name(SERVICE)
    return proc


def member(desktop, name, *params):
    """A member read with busctl, as a one-shot shell client would."""
    types = "i" * len(params)
    words = ["call", SERVICE, MANAGER_PATH, MANAGER, name] + ([types] + [str(p) for p in params]
                                                               if params else [])
    return desktop.busctl(*words).split()[1]


def end(desktop, proc):
    subprocess.run([desktop.tool("calyxon-panel"), "-exit"], env=desktop.env, timeout=60,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(desktop.wait_exit(proc) == 0, "the panel did not end cleanly")


def case_gain_survives_a_restart(desktop):
    """The first microphone gain set over D-Bus is the unit's gain after the panel ended
    and started again; the unit's file is in $XDG_CONFIG_HOME/calyxon/sim, named by its
    identifier."""
    # The folder from XDG_CONFIG_HOME, as on a desktop without CALYXON_CONFIG_DIR.
    desktop.env.pop("CALYXON_CONFIG_DIR", None)
    proc = start(desktop)
    check(member(desktop, "AI_MicGain", 0) == "10", "the microphone gain does not start at 10")
    guid = member(desktop, "GetGUID").strip('"')
    check(len(guid) == 16, f"the unit's identifier is {guid!r}")
    desktop.ctl("set", "AI_MicGain", "0", "30")
    # Set again at once: this one may reach the file only as the driver ends.
    desktop.ctl("set", "AI_MicGain", "0", "42")
    check(member(desktop, "AI_MicGain", 0) == "42", "the microphone gain was not set")
    end(desktop, proc)
    kept = os.path.join(desktop.env["XDG_CONFIG_HOME"], "calyxon", "sim", guid + ".xml")
    check(os.path.isfile(kept), f"no file {kept}")

    proc = start(desktop)
    gain = member(desktop, "AI_MicGain", 0)
    check(gain == "42", f"the microphone gain after the restart is {gain}")
    end(desktop, proc)


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
