#!/usr/bin/python3
# Contact objects as the service could send them, written by Python's own JSON writer: one line a case,
# {"name": ..., "contact": {...}}.
import json

TEXT_KEYS = ["orgGroupId", "departmentId", "departmentName", "email", "id", "mobile", "userId", "userName",
             "account", "enterpriseId", "enterpriseName", "position", "memberId", "groupId", "groupName",
             "deviceType", "corpId"]
FLAG_KEYS = ["isClient", "isInvite", "openLive", "isLeader", "inPrivateAddressBook", "canEdit", "notifySwitch"]

full = {k: "v-" + k for k in TEXT_KEYS}
full.update({k: True for k in FLAG_KEYS})
full["meetingControlLevel"] = 3
full["businessTypes"] = ["VOICE_BRIDGE", "DESKTOP_CLIENT"]

numbers = {k: 12345 for k in TEXT_KEYS}
numbers.update({k: 1 for k in FLAG_KEYS})
numbers["meetingControlLevel"] = "2"
numbers["businessTypes"] = ["DESKTOP_CLIENT", 5, None, {"a": 1}, "VIVID_ROOM"]

nulls = {k: None for k in TEXT_KEYS + FLAG_KEYS + ["meetingControlLevel", "businessTypes"]}

cases = [
    ("empty", {}),
    ("full", full),
    ("numbers where texts belong", numbers),
    ("null everywhere", nulls),
    ("blank id, empty corporation", {"userId": " ", "corpId": "", "businessTypes": "DESKTOP_CLIENT"}),
]
for name, contact in cases:
    print(json.dumps({"name": name, "contact": contact}, ensure_ascii=False))
