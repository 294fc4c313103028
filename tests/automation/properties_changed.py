#!/usr/bin/python3
"""A python3-dbus client of the panel: it sets a property on its own DeviceManager and
receives the PropertiesChanged signal, sees the signal again when calyxon-ctl changes the
unit, and receives Changed for a member with parameters. Runs on the session bus of its
environment (the test starts a private one) and starts the automation host itself.

Usage: properties_changed.py HOST CTL
"""
import os
import subprocess
import sys
import tempfile

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

SERVICE = "com.veltrane.Calyxon"
INTERFACE = "com.veltrane.Calyxon.DeviceManager"
PROPERTIES = "org.freedesktop.DBus.Properties"
LIMIT_MS = 20000  # a signal that never comes fails the test instead of hanging it


def main():
    host_program, ctl = sys.argv[1], sys.argv[2]
    config = tempfile.TemporaryDirectory()
    env = dict(os.environ, CALYXON_DRIVER="sim:signals=off", CALYXON_CONFIG_DIR=config.name)
    host = subprocess.Popen([host_program], stdout=subprocess.PIPE, env=env)
    try:
        if host.stdout.readline().strip() != b"ready":
            print("the host did not start", file=sys.stderr)
            return 1
        return run(ctl, env)
    finally:
        host.terminate()
        host.wait(timeout=LIMIT_MS / 1000)


def run(ctl, env):
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    server = bus.get_object(SERVICE, "/com/veltrane/Calyxon")
    path = server.CreateObject("Calyxon.DeviceManager",
                               dbus_interface="com.veltrane.Calyxon.Server")
    manager = bus.get_object(SERVICE, path)

    received = []
    loop = GLib.MainLoop()
    wanted = {}

    def on_properties(interface, changed, invalidated):
        received.append(("properties", str(interface), dict(changed)))
        if all(changed.get(k) == v for k, v in wanted.items() if k in changed) and \
                set(wanted) <= set(changed):
            loop.quit()

    def on_changed(member, params, value):
        received.append(("changed", str(member), list(params), value))
        if wanted.get("member") == (str(member), list(params), value):
            loop.quit()

    bus.add_signal_receiver(on_properties, "PropertiesChanged", PROPERTIES, SERVICE, path)
    bus.add_signal_receiver(on_changed, "Changed", INTERFACE, SERVICE, path)

    def wait_for(what, action):
        wanted.clear()
        wanted.update(what)
        GLib.idle_add(lambda: action() and False)
        timer = GLib.timeout_add(LIMIT_MS, loop.quit)
        del received[:]
        loop.run()
        GLib.source_remove(timer)
        for entry in received:
            if entry[0] == "properties" and all(entry[2].get(k) == v for k, v in what.items()):
                return True
            if entry[0] == "changed" and what.get("member") == tuple(entry[1:]):
                return True
        print("no signal for %r; received %r" % (what, received), file=sys.stderr)
        return False

    properties = dbus.Interface(manager, PROPERTIES)
    ok = wait_for({"InputMeters": False},
                  lambda: properties.Set(INTERFACE, "InputMeters", dbus.Boolean(False)))
    if properties.Get(INTERFACE, "InputMeters") != False:
        print("InputMeters did not read back false", file=sys.stderr)
        ok = False
    ok = wait_for({"Wordclock": 2},
                  lambda: subprocess.run([ctl, "set", "Wordclock", "2"], env=env,
                                         check=True)) and ok
    members = dbus.Interface(manager, INTERFACE)
    ok = wait_for({"member": ("AI_MicGain", [2], 33)},
                  lambda: members.SetAI_MicGain(dbus.Int32(2), dbus.Int32(33))) and ok
    server.Release(path, dbus_interface="com.veltrane.Calyxon.Server")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
