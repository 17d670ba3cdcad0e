#!/usr/bin/python3
"""Reads a meeting UI customisation text on standard input with json.loads and prints what it holds, one
fact a line: the frame's keys, the name, the flag's JSON type and value, the tool bar's keys, and each
button as id|showAsAction|type of isCustomizedClick|value."""

import json
import sys

doc = json.loads(sys.stdin.buffer.read().decode("utf-8"))
print("top", ",".join(sorted(doc.keys())))
frame = doc["frame"]
print("frame", ",".join(sorted(frame.keys())))
print("name", frame["name"])
flag = frame["isUseExternalConfInfoWnd"]
print("external", type(flag).__name__, json.dumps(flag))
tool_bar = frame["confMenu"]["toolBar"]
print("confMenu", ",".join(sorted(frame["confMenu"].keys())))
print("toolBar", ",".join(sorted(tool_bar.keys())) or "{}")
for button in tool_bar.get("button", []):
    click = button["isCustomizedClick"]
    print("button", "|".join([button["id"], button["showAsAction"], type(click).__name__, json.dumps(click)]))
for button in tool_bar.get("customButton", []):
    print("custom", "|".join([button["id"], button["title"], button["buttonImg"], type(button["buttonPos"]).__name__,
                              json.dumps(button["buttonPos"])]))
