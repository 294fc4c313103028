#!/usr/bin/python3
"""The Debian package judged as a distribution judges it: lintian finds no error and no
warning; it installs into an empty system root with dpkg, its login entry a configuration
file; what it installs passes appstreamcli, desktop-file-validate and man --warnings; its
postinst has udev read the rule only on the running system; and it removes again leaving
nothing behind.

Usage: package_checks.py PACKAGE.deb   (also used by install_cases.py on the test build's)
"""
import os
import shutil
import subprocess
import sys
import tempfile

PACKAGE = "calyxon-control-panel"
APP_ID = "com.veltrane.Calyxon"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kwargs)


def package_files(package):
    listing = run(["dpkg-deb", "-c", package]).stdout
    return {line.split()[5][2:] for line in listing.splitlines() if not line.endswith("/")}


def check_lintian(package):
    out = run(["lintian", "--fail-on", "error,warning", "--display-info", package])
    check(out.returncode == 0, "lintian: " + out.stdout + out.stderr)


def check_postinst(package, scratch):
    """The postinst reloads udev's rules and replays the FireWire devices on the running
    system, and does nothing when dpkg installs into another root."""
    control = os.path.join(scratch, "control")
    subprocess.run(["dpkg-deb", "-e", package, control], check=True)
    tools = os.path.join(scratch, "tools")
    os.makedirs(tools)
    calls = os.path.join(scratch, "udevadm-calls")
    with open(os.path.join(tools, "udevadm"), "w") as udevadm:
        udevadm.write(f'#!/bin/sh\necho "$*" >> "{calls}"\n')
    os.chmod(os.path.join(tools, "udevadm"), 0o755)
    env = dict(os.environ, PATH=tools + ":" + os.environ["PATH"])
    env.pop("DPKG_ROOT", None)
    out = run([os.path.join(control, "postinst"), "configure", ""], env=env)
    check(out.returncode == 0, "postinst configure: " + out.stderr)
    made = open(calls).read().splitlines() if os.path.exists(calls) else []
    check(made == ["control --reload-rules", "trigger --subsystem-match=firewire --action=change"],
          f"postinst called udevadm with {made}")
    os.remove(calls)
    out = run([os.path.join(control, "postinst"), "configure", ""],
              env=dict(env, DPKG_ROOT=os.path.join(scratch, "root")))
    check(out.returncode == 0 and not os.path.exists(calls),
          "postinst into another root touched udev")


def check_installed(root):
    """The validators of the desktops and software centres on what dpkg installed."""
    metainfo = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
    out = run(["appstreamcli", "validate", "--pedantic", "--no-net", "--explain", metainfo])
    check(out.returncode == 0 and "W:" not in out.stdout and "E:" not in out.stdout,
          "appstreamcli validate: " + out.stdout + out.stderr)
    for entry in (f"usr/share/applications/{APP_ID}.desktop",
                  "etc/xdg/autostart/calyxon-panel-init.desktop"):
        out = run(["desktop-file-validate", os.path.join(root, entry)])
        check(out.returncode == 0 and not out.stdout.strip(),
              f"desktop-file-validate {entry}: " + out.stdout + out.stderr)
    for page in ("calyxon-panel", "calyxon-ctl", "calyxon-diag"):
        out = run(["man", "--warnings", "-l",
                   os.path.join(root, f"usr/share/man/man1/{page}.1.gz")],
                  env=dict(os.environ, MANPAGER="cat", MANWIDTH="80"))
        check(out.returncode == 0 and page in out.stdout and not out.stderr.strip(),
              f"the manual page of {page}: {out.stderr.strip()}")


def check_package(package, scratch, expected=None):
    """Every check on one package file; `expected` is the set of files it must hold."""
    files = package_files(package)
    if expected is not None:
        check(files == expected, f"the package's files differ: {sorted(files ^ expected)}")
    fields = run(["dpkg-deb", "-f", package, "Package", "Depends", "Maintainer",
                  "Description"]).stdout
    check(PACKAGE in fields and "libqt6widgets6" in fields, "the package's fields: " + fields)
    check_lintian(package)
    check_postinst(package, scratch)

    root = os.path.join(scratch, "root")
    for folder in ("var/lib/dpkg/updates", "var/lib/dpkg/info", "var/lib/dpkg/triggers"):
        os.makedirs(os.path.join(root, folder))
    for name in ("status", "available"):
        open(os.path.join(root, "var/lib/dpkg", name), "w").close()
    dpkg = ["dpkg", "--root=" + root, "--log=/dev/null", "--force-script-chrootless"]
    out = run(dpkg + ["--force-depends", "-i", package])
    check(out.returncode == 0, "dpkg -i: " + out.stderr)
    for name in files:
        check(os.path.isfile(os.path.join(root, name)), f"{name} was not installed")
    conffiles = run(["dpkg-query", "--admindir=" + os.path.join(root, "var/lib/dpkg"), "-W",
                     "-f=${Conffiles}", PACKAGE]).stdout
    check("/etc/xdg/autostart/calyxon-panel-init.desktop" in conffiles,
          "the login entry is no configuration file: " + conffiles)
    check_installed(root)

    out = run(dpkg + ["--purge", PACKAGE])
    check(out.returncode == 0, "dpkg --purge: " + out.stderr)
    left = [os.path.relpath(os.path.join(d, f), root) for d, _, names in os.walk(root)
            for f in names if not os.path.relpath(d, root).startswith("var")]
    check(not left, f"removal left {left}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    scratch = tempfile.mkdtemp(prefix="calyxon-package-")
    try:
        check_package(sys.argv[1], scratch)
        print("PASS package_checks " + os.path.basename(sys.argv[1]))
    except Failure as failure:
        print(f"FAIL package_checks: {failure}")
        sys.exit(1)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
