#!/usr/bin/python3
"""Builds the meeting engine's parameter blocks from their published layouts with struct.pack_into and
compares them with the bytes a program handed to the engine.

Reads one JSON object per line from standard input: {"block": NAME, "fields": {...}, "actual": HEX}.
Writes one JSON object per line: {"equal": bool, "firstDiff": offset or -1, "expected": HEX,
"decodes": bool (every text field of the actual bytes is UTF-8 up to its first zero byte)}.
"""

import json
import struct
import sys

# name -> (size, [(offset, kind, size, field)]); kind "s" text, "i" int32, "I" uint32, "H" uint16,
# "Q" uint64, "B" one byte. Missing fields are zero.
LAYOUTS = {
    "login": (1528, [(0, "i", 4, "loginType"), (328, "s", 64, "corpId"), (392, "s", 129, "userId"),
                     (521, "s", 256, "username"), (777, "s", 256, "userSig"), (1033, "s", 65, "nonce"),
                     (1104, "Q", 8, "sigExpireTime"), (1112, "s", 256, "empty1"), (1368, "s", 128, "account"),
                     (1496, "s", 32, "empty2")]),
    "create": (2748, [(0, "s", 385, "subject"), (388, "i", 4, "mediaType"), (392, "B", 1, "hasPassword"),
                      (393, "B", 1, "autoRecord"), (394, "B", 1, "cloudRecord"), (396, "i", 4, "callInRestriction"),
                      (400, "s", 128, "vmrId"), (536, "s", 64, "password"), (600, "B", 1, "waitingRoom")]),
    # extSize: 2048 for a create, 32 for added attendees
    "attendee": (3392, [(0, "s", 256, "name"), (256, "s", 256, "name"), (512, "s", 256, "name"),
                        (768, "s", None, "ext"), (2944, "s", 129, "accountId"), (3352, "s", 32, "corpId")]),
    "joinById": (3443, [(0, "s", 16, "confId"), (16, "s", 64, "password"), (80, "s", 256, "displayName"),
                        (3408, "B", 1, "switchOne"), (3409, "B", 1, "switchTwo")]),
    "joinByRandom": (657, [(0, "s", 16, "confId"), (16, "s", 256, "displayName"), (272, "s", 128, "random"),
                           (400, "s", 256, "extra"), (656, "B", 1, "switchOne")]),
    "toast": (132, [(0, "s", 128, "text"), (128, "i", 4, "seconds")]),
    "watermark": (68, [(0, "s", 64, "text"), (64, "i", 4, "zero")]),
    "server": (258, [(0, "s", 256, "address"), (256, "H", 2, "port")]),
    "avatar": (1160, [(0, "s", 64, "color1"), (64, "s", 64, "color2"), (128, "s", 512, "phone"),
                      (640, "s", 512, "maxHub"), (1152, "i", 4, "one"), (1156, "i", 4, "zero")]),
    "logPath": (512, [(0, "s", 512, "path")]),
    "proxy": (712, [(0, "i", 4, "disabled"), (4, "s", 256, "host"), (260, "H", 2, "port"),
                    (262, "s", 128, "user"), (518, "s", 192, "password")]),
    "cert": (516, [(0, "i", 4, "zero"), (4, "s", 512, "path")]),
    "guaranteedEntry": (768, [(0, "s", 256, "domain"), (256, "s", 512, "addresses")]),
    "imagePath": (512, [(0, "s", 512, "path")]),
}


def cut(text, size):
    """UTF-8 bytes of `text`, at most size - 1 of them, ending on a whole character."""
    data = b""
    for ch in text:
        b = ch.encode("utf-8")
        if len(data) + len(b) > size - 1:
            break
        data += b
    return data


def build(name, fields):
    size, layout = LAYOUTS[name]
    block = bytearray(size)
    for offset, kind, fsize, field in layout:
        if fsize is None:
            fsize = fields.get(field + "Size", 0)
        if field not in fields:
            continue
        value = fields[field]
        if kind == "s":
            data = cut(value, fsize)
            struct.pack_into("<%ds" % len(data), block, offset, data)
        else:
            struct.pack_into("<" + kind, block, offset, value)
    return bytes(block)


def text_fields_decode(name, fields, actual):
    size, layout = LAYOUTS[name]
    for offset, kind, fsize, field in layout:
        if kind != "s":
            continue
        if fsize is None:
            fsize = fields.get(field + "Size", 0)
        raw = actual[offset:offset + fsize].split(b"\0", 1)[0]
        try:
            raw.decode("utf-8")
        except UnicodeDecodeError:
            return False
    return True


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        case = json.loads(line)
        expected = build(case["block"], case["fields"])
        actual = bytes.fromhex(case["actual"])
        first = -1
        for i in range(max(len(expected), len(actual))):
            if i >= len(expected) or i >= len(actual) or expected[i] != actual[i]:
                first = i
                break
        print(json.dumps({"equal": first == -1, "firstDiff": first, "expected": expected.hex(),
                          "decodes": text_fields_decode(case["block"], case["fields"], actual)}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
