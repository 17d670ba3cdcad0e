#!/usr/bin/python3
"""Builds the records the meeting engine hands to its notification interface, from their published
layouts with struct.pack_into.

Reads one JSON object per line from standard input: {"record": NAME, "fields": {...}} or, for a list of
conference-list elements, {"record": "confList", "elements": [{...}, ...]}. Writes the record's bytes as
one hex line per input line.
"""

import json
import struct
import sys

# name -> (size, {field: (offset, kind, size)}); kind "s" UTF-8 text (zero-terminated, cut to size - 1),
# "i" int32, "q" int64, "B" one byte. Missing fields are zero.
LAYOUTS = {
    "entry": (80, {"kind": (0, "i", 4), "confId": (9, "s", 64)}),
    "state": (64, {"state": (0, "i", 4)}),
    "selfState": (276, {"state": (272, "i", 4)}),
    "ended": (256, {"reason": (0, "i", 4)}),
    "confListElement": (2472, {"confId": (0, "s", 64), "state": (2208, "i", 4)}),
    "meetingInfo": (2176, {
        "confId": (0, "s", 16), "alternativeId": (16, "s", 16), "subject": (32, "s", 385),
        "startTime": (424, "q", 8), "endTime": (432, "q", 8), "timeZone": (464, "s", 32),
        "hostPassword": (496, "s", 64), "guestPassword": (560, "s", 64), "text1": (1013, "s", 256),
        "text2": (1269, "s", 256), "role": (1592, "i", 4), "webinar": (1596, "B", 1),
        "text3": (1598, "s", 256), "audiencePassword": (1854, "s", 64), "secondId": (2112, "s", 64)}),
}


def build(name, fields):
    size, layout = LAYOUTS[name]
    block = bytearray(size)
    for field, value in fields.items():
        offset, kind, fsize = layout[field]
        if kind == "s":
            data = value.encode("utf-8")[:fsize - 1]
            struct.pack_into("<%ds" % len(data), block, offset, data)
        else:
            struct.pack_into("<" + kind, block, offset, value)
    return bytes(block)


for line in sys.stdin:
    if not line.strip():
        continue
    request = json.loads(line)
    if request["record"] == "confList":
        data = b"".join(build("confListElement", e) for e in request["elements"])
    else:
        data = build(request["record"], request.get("fields", {}))
    print(data.hex())
