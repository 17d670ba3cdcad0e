#!/usr/bin/python3
"""A stand-in file manager on the session bus: takes org.freedesktop.FileManager1 and prints every
ShowItems call as one JSON line {"uris": [...], "startup": "..."} on stdout. Prints "ready" once the name is
owned. Needs python3-dbus and python3-gi."""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.FileManager1"


class FileManager(dbus.service.Object):
    @dbus.service.method(NAME, in_signature="ass", out_signature="")
    def ShowItems(self, uris, startup):
        print(json.dumps({"uris": [str(u) for u in uris], "startup": str(startup)}), flush=True)

    @dbus.service.method(NAME, in_signature="ass", out_signature="")
    def ShowFolders(self, uris, startup):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    FileManager(bus, "/org/freedesktop/FileManager1")
    print("ready", flush=True)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_HUP, lambda *_: loop.quit())
    loop.run()
    del name


if __name__ == "__main__":
    main()
