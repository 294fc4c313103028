#!/usr/bin/python3
"""The installed panel: `cmake --install` into a temporary prefix gives the programs, the
manual, the desktop, software centre and login entries, the icons, the session bus's
activation file and interface description, the udev rule, the manual pages, the copyright
and the changelog, each where the desktop looks for it; the installed programs run from
there. A user's install into ~/.local puts the login entry where the desktop starts it;
the Debian package passes the distribution's checks (package_checks.py).

Usage: install_cases.py BUILD_DIR [CASE...]
"""
import configparser
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import SERVICE, check, run_cases, wait_for  # noqa: E402
from package_checks import check_package  # noqa: E402

ICON = "calyxon-control-panel"
TREE = [
    "bin/calyxon-panel", "bin/calyxon-ctl", "bin/calyxon-diag",
    "share/calyxon/help.zip",
    "share/applications/com.veltrane.Calyxon.desktop",
    "etc/xdg/autostart/calyxon-panel-init.desktop",
    "share/dbus-1/services/com.veltrane.Calyxon.service",
    "share/dbus-1/interfaces/com.veltrane.Calyxon.DeviceManager.xml",
    "share/dbus-1/interfaces/com.veltrane.Calyxon.Snapshots.xml",
    "lib/udev/rules.d/70-calyxon.rules",
    "share/man/man1/calyxon-panel.1.gz", "share/man/man1/calyxon-ctl.1.gz",
    "share/man/man1/calyxon-diag.1.gz",
    "share/metainfo/com.veltrane.Calyxon.metainfo.xml",
    "share/doc/calyxon-control-panel/copyright", "share/doc/calyxon-control-panel/changelog.gz",
    f"share/icons/hicolor/scalable/apps/{ICON}.svg",
] + [f"share/icons/hicolor/{n}x{n}/apps/{ICON}.png" for n in (16, 32, 48, 64, 128, 256)]


def install(build, prefix=None, env=None):
    prefix = prefix or tempfile.mkdtemp(prefix="calyxon-prefix-")
    out = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                         capture_output=True, text=True, timeout=120, env=env)
    check(out.returncode == 0, "cmake --install failed: " + out.stderr)
    return prefix


def desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path)
    check("Desktop Entry" in entry, f"{path} has no [Desktop Entry]")
    return entry["Desktop Entry"]


def case_install_tree(desktop):
    prefix = install(desktop.build)
    try:
        for name in TREE:
            check(os.path.isfile(os.path.join(prefix, name)), f"{name} was not installed")
        for name in ("bin/calyxon-panel", "bin/calyxon-ctl", "bin/calyxon-diag"):
            check(os.access(os.path.join(prefix, name), os.X_OK), f"{name} is not executable")
        # Nothing else: a stray file would be left behind by a package.
        found = {os.path.relpath(os.path.join(d, f), prefix)
                 for d, _, files in os.walk(prefix) for f in files}
        check(found == set(TREE), f"unexpected files: {sorted(found - set(TREE))}")

        entry = desktop_entry(os.path.join(prefix, TREE[4]))
        check(entry["Type"] == "Application" and entry["Exec"].split()[0] == "calyxon-panel",
              "the desktop entry does not start the panel")
        check(entry["Icon"] == ICON and entry.get("Name") and entry.get("Comment"),
              "the desktop entry lacks its name, comment or icon")
        check(entry["Categories"] == "AudioVideo;Audio;Mixer;",
              "the desktop entry's categories: " + entry["Categories"])
        login = desktop_entry(os.path.join(prefix, TREE[5]))
        check(login["Exec"] == "calyxon-panel -hide", "the login entry runs " + login["Exec"])

        service = open(os.path.join(prefix, TREE[6])).read().splitlines()
        check("Name=" + SERVICE in service, "the activation file names no service")
        check(f"Exec={prefix}/bin/calyxon-panel /Automation" in service,
              "the activation file does not start the installed panel: " + str(service))

        with zipfile.ZipFile(os.path.join(prefix, TREE[3])) as manual:
            check(manual.testzip() is None and "HTML/index.html" in manual.namelist(),
                  "help.zip holds no manual")
        for page in ("calyxon-panel", "calyxon-ctl", "calyxon-diag"):
            out = subprocess.run(["man", "--warnings", "-l",
                                  os.path.join(prefix, f"share/man/man1/{page}.1.gz")],
                                 capture_output=True, text=True, env=dict(desktop.env,
                                 MANPAGER="cat", MANWIDTH="80"), timeout=60)
            check(out.returncode == 0 and page in out.stdout and not out.stderr.strip(),
                  f"the manual page of {page}: {out.stderr.strip()}")

        # The installed programs run from the prefix: calyxon-diag finds the simulated
        # unit, and a bus client asking for the panel gets the installed one started by
        # the session bus through the installed activation file.
        out = subprocess.run([os.path.join(prefix, "bin/calyxon-diag"), "units"],
                             env=dict(desktop.env, CALYXON_DRIVER="sim"), capture_output=True,
                             text=True, timeout=60)
        check(out.returncode == 0 and out.stdout.startswith("0 "), "installed calyxon-diag: "
              + out.stdout + out.stderr)

        # The desktop entry's Exec line starts the installed panel (found on PATH).
        env = dict(desktop.env, PATH=os.path.join(prefix, "bin") + ":" + os.environ["PATH"],
                   CALYXON_DRIVER="sim:signals=off")
        panel = subprocess.Popen(entry["Exec"].split(), env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        desktop.procs.append(panel)
        desktop.wait_panel_window()
        desktop.wait_name(SERVICE)
        check(os.readlink(f"/proc/{panel.pid}/exe") == os.path.join(prefix, "bin/calyxon-panel"),
              "the entry started another panel")
        out = subprocess.run([os.path.join(prefix, "bin/calyxon-panel"), "-exit"], env=env,
                             timeout=60)
        check(out.returncode == 0 and desktop.wait_exit(panel) == 0, "-exit did not close it")

        # A bus of its own that reads the installed activation file: a client's call
        # starts the installed panel as an automation server.
        env["XDG_DATA_DIRS"] = os.path.join(prefix, "share") + ":/usr/share"
        # The started panel keeps the bus's output open: the answer goes to a file.
        answer, errors = os.path.join(desktop.home, "answer"), os.path.join(desktop.home, "log")
        with open(answer, "w") as sink, open(errors, "w") as log:
            code = subprocess.run(
                ["dbus-run-session", "--", "sh", "-c",
                 f'"{prefix}/bin/calyxon-ctl" call GetNumDevices && '
                 f'"{prefix}/bin/calyxon-panel" -exit'],
                env=env, stdout=sink, stderr=log, timeout=60).returncode
        text = open(answer).read()
        check(code == 0 and text.strip() == "1",
              "calyxon-ctl through the installed activation file: " + text + open(errors).read())
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


def case_installed_panel_opens_its_manual(desktop):
    """The installed panel's help button unpacks the manual from the installed help.zip
    into the user's help folder and hands its start page to the desktop's browser."""
    prefix = install(desktop.build)
    try:
        tools = os.path.join(desktop.home, "tools")
        os.mkdir(tools)
        record = os.path.join(desktop.home, "opened")
        with open(os.path.join(tools, "xdg-open"), "w") as opener:
            opener.write(f'#!/bin/sh\nprintf "%s" "$1" > "{record}.tmp" && '
                         f'mv "{record}.tmp" "{record}"\n')
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        env = {"PATH": tools + ":" + os.environ["PATH"]}
        panel = desktop.start_panel(program=os.path.join(prefix, "bin/calyxon-panel"), env=env)
        window = desktop.wait_panel_window(panel)
        desktop.wait_name(SERVICE)
        x, y = desktop.origin(window)
        desktop.click(x + 638, y + 163)  # the help button
        wait_for(lambda: os.path.exists(record), "the manual was not handed to a browser",
                 desktop=desktop)
        folder = os.path.join(desktop.env["XDG_DATA_HOME"], "Veltrane/Calyxon/")
        url = open(record).read()
        check(url == "file://" + folder + "HTML/index.html", "the browser was given " + url)
        check(os.path.isfile(folder + "HTML/index.html"), "the manual was not unpacked")
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


def case_users_install_starts_its_login_entry(desktop):
    """The README's `cmake --install build --prefix "$HOME/.local"` puts the login entry in
    $XDG_CONFIG_HOME/autostart (~/.config/autostart without it), where an XDG desktop starts
    it: systemd's autostart generator, which desktops use, makes a unit of it."""
    generator = "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator"
    for config_home in (None, os.path.join(desktop.home, "xdg-config")):
        home = tempfile.mkdtemp(prefix="calyxon-home-", dir=desktop.home)
        env = dict(os.environ, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        if config_home:
            env["XDG_CONFIG_HOME"] = config_home
        install(desktop.build, prefix=home + "/.local", env=env)
        autostart = os.path.join(config_home or os.path.join(home, ".config"), "autostart")
        check(os.listdir(autostart) == ["calyxon-panel-init.desktop"],
              f"the login entry is not in {autostart}")
        check(not os.path.exists(os.path.join(home, ".local/etc")),
              "a login entry went into ~/.local/etc, which no desktop reads")
        login = desktop_entry(os.path.join(autostart, "calyxon-panel-init.desktop"))
        check(login["Exec"] == "calyxon-panel -hide", "the login entry runs " + login["Exec"])
        units = os.path.join(home, "units")
        os.mkdir(units)
        out = subprocess.run([generator, units, units, units], capture_output=True, text=True,
                             timeout=60, env=dict(env, XDG_CONFIG_DIRS=os.path.join(home, "none"),
                                                  PATH=home + "/.local/bin:" + env["PATH"]))
        made = [f for f in os.listdir(units) if f.endswith(".service")]
        check(out.returncode == 0 and made == ["app-calyxon\\x2dpanel\\x2dinit@autostart.service"],
              f"the desktop's autostart made {made}: {out.stderr}")
        text = open(os.path.join(units, made[0])).read()
        check("calyxon-panel -hide" in text, "the login unit runs: " + text)


def case_debian_package(desktop):
    """cpack -G DEB gives a package of the same tree under /usr with the login entry in
    /etc, naming its library dependencies, that passes the distribution's checks."""
    staging = tempfile.mkdtemp(prefix="calyxon-deb-", dir=desktop.home)
    out = subprocess.run(["cpack", "-G", "DEB", "-B", staging, "--config",
                          os.path.join(desktop.build, "CPackConfig.cmake")],
                         capture_output=True, text=True, timeout=170, cwd=desktop.build)
    check(out.returncode == 0, "cpack failed: " + out.stdout + out.stderr)
    packages = [f for f in os.listdir(staging) if f.endswith(".deb")]
    check(len(packages) == 1, f"cpack made {packages}")
    want = {("" if name.startswith("etc/") else "usr/") + name for name in TREE}
    scratch = tempfile.mkdtemp(prefix="calyxon-checks-", dir=desktop.home)
    check_package(os.path.join(staging, packages[0]), scratch, want)


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(run_cases(CASES, sys.argv[1], sys.argv[2:]))
