#!/usr/bin/python3
"""Every command block of the README that needs no real unit, run as a user would run it,
on a desktop of the test's own: `sh` blocks with bash -e, `python` blocks with Debian's python. A line that opens the panel
(`./scripts/run.sh` without panel arguments) runs in the background until its window is
mapped; the blocks after it find the panel on the simulator running. Blocks whose first
line says "# needs a FireWire unit" are left out, and so are the test command itself and
the distribution's package build (CI runs that one, .ci/run).

Usage: readme_cases.py BUILD_DIR [CASE...]
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import LIMIT, SERVICE, Deadline, check, run_cases  # noqa: E402

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RUN_LIMIT = 240.0
SKIPPED = ("# needs a FireWire unit", "# the test command", "# the distribution's build")
OPENS_PANEL = re.compile(r"(^|\s)\./scripts/run\.sh\s*$")
# "build" as the README's build folder: a word of its own or the start of a path.
BUILD_WORD = re.compile(r"(?<![\w./-])build(?=/|\s|\))")


def blocks():
    text = open(os.path.join(TOP, "README.md")).read()
    return [(m.group(1), m.group(2)) for m in
            re.finditer(r"^```(sh|python)\n(.*?)^```", text, re.M | re.S)]


def stop_panels(desktop, env, background):
    if desktop.bus.name_has_owner(SERVICE):
        subprocess.run([desktop.tool("calyxon-panel"), "-exit"], env=env, timeout=LIMIT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        desktop.wait_name(SERVICE, present=False)
    for proc in background:
        check(desktop.wait_exit(proc) == 0, "a panel opened by the README ended badly")
    background.clear()


def case_readme_commands(desktop):
    env = dict(desktop.env, CALYXON_BUILD_DIR=desktop.build)
    found = blocks()
    check(len(found) >= 6, f"the README has {len(found)} command blocks")
    ran = 0
    background = []
    for kind, body in found:
        lines = [line for line in body.splitlines() if line.strip()]
        if lines and lines[0].startswith(SKIPPED):
            continue
        ran += 1
        opens = any(OPENS_PANEL.search(line) for line in lines)
        if not opens and not desktop.bus.name_has_owner(SERVICE):
            # The scripting blocks work on a panel that runs on the simulator.
            desktop.start_panel(driver="sim:signals=steady")
            desktop.wait_name(SERVICE)
        if kind == "python":
            out = subprocess.run(["/usr/bin/python3", "-c", body], env=env, cwd=TOP,
                                 capture_output=True, text=True, timeout=LIMIT * 3)
            check(out.returncode == 0, f"python block failed: {out.stderr}")
            continue
        if not opens:
            # A block is one shell script: a variable set on one line is used on the next.
            script = BUILD_WORD.sub(desktop.build, body)
            out = subprocess.run(["bash", "-e", "-c", script], env=env, cwd=TOP,
                                 capture_output=True, text=True, timeout=LIMIT * 6)
            check(out.returncode == 0, f"block failed ({out.returncode}):\n{script}\n"
                  + (out.stderr or out.stdout).strip()[-600:])
            continue
        # A block that opens the panel runs a line at a time; continued lines are one.
        commands = body.replace("\\\n", " ").splitlines()
        for command in filter(None, (c.strip() for c in commands)):
            if command.startswith("#"):
                continue
            command = BUILD_WORD.sub(desktop.build, command)
            if OPENS_PANEL.search(command):
                log = open(os.path.join(desktop.home, f"readme-{len(desktop.procs)}.log"), "w+")
                proc = subprocess.Popen(["bash", "-c", command], env=env, cwd=TOP,
                                        stdout=log, stderr=subprocess.STDOUT)
                proc.log = log
                desktop.procs.append(proc)
                background.append(proc)
                # run.sh configures and builds first: that may take a while.
                desktop.wait_panel_window(proc, Deadline(RUN_LIMIT))
                desktop.wait_name(SERVICE)
                continue
            out = subprocess.run(["bash", "-c", command], env=env, cwd=TOP,
                                 capture_output=True, text=True, timeout=LIMIT * 6)
            check(out.returncode == 0, f"'{command}' failed ({out.returncode}): "
                  + (out.stderr or out.stdout).strip()[-600:])
        stop_panels(desktop, env, background)
    stop_panels(desktop, env, background)
    check(ran >= 6, f"only {ran} README blocks ran")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
