#!/usr/bin/python3
"""Checks the stored login record's JSON form independently: its keys and JSON types.
Usage: check_login_json.py <file> <expected sigExpireTime digits>. Prints problems, exits 1 on any."""
import json
import sys

TEXTS = ["accessToken", "enterpriseId", "enterpriseName", "roleDesc", "userId", "username", "menuPermission",
         "deviceType", "appId", "appUserId", "userSig", "account", "departmentName", "departmentId",
         "businessType", "imAppId", "imUserSig", "email", "personalMeetingId", "imUserId", "sipNo", "xlocation",
         "selfDomain", "nonce", "corpId", "webPortal"]
FLAGS = ["changePassword", "canAudioTrans", "canLivePermission", "isNewRegisteredUser"]
OTHERS = ["businessTypes", "userFunction", "trialFlag", "sigExpireTime", "sdkMeetingData", "iotInfo"]
FUNCTION_FLAGS = ["canCrossPlatform", "canVolteCall", "canCoHosting", "canWaitingRoom", "canAudioNoiseReduction",
                  "canEnterpriseContacts", "canFrequentContacts", "canGroupContacts", "canMeetingToolkit",
                  "canScreenSharing", "canWatermark", "canWebinar", "canLiveBroadcast", "canMeetingRecords",
                  "canMeetingStats", "canLocalRecording", "canCloudRecording", "subtitlePermission",
                  "cansubtitleRecord", "showAutoRecording", "showAiAssistant", "scanTakeAway",
                  "supportWaitingRoom", "allowGustFirst"]
FUNCTION_INTS = ["meetingDuration", "callInRestriction"]


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        record = json.load(f)
    problems = []
    expected = set(TEXTS + FLAGS + OTHERS)
    if len(expected) != 36 or set(record) != expected:
        problems.append("top-level keys: missing %s, extra %s" % (sorted(expected - set(record)),
                                                                 sorted(set(record) - expected)))
    for k in TEXTS:
        if not isinstance(record.get(k), str):
            problems.append("%s is not a string" % k)
    for k in FLAGS:
        if not isinstance(record.get(k), bool):
            problems.append("%s is not a bool" % k)
    if not is_int(record.get("trialFlag")):
        problems.append("trialFlag is not an integer")
    types = record.get("businessTypes")
    if not isinstance(types, list) or not all(isinstance(t, str) for t in types):
        problems.append("businessTypes is not an array of strings")
    sig = record.get("sigExpireTime")
    if not isinstance(sig, str) or not sig.isdigit() or sig != sys.argv[2]:
        problems.append("sigExpireTime is %r, not the string %r" % (sig, sys.argv[2]))
    uf = record.get("userFunction", {})
    if len(uf) != 28 or set(uf) != set(FUNCTION_FLAGS + FUNCTION_INTS + ["gustPwd", "webPortal"]):
        problems.append("userFunction members: %s" % sorted(uf))
    problems += ["userFunction.%s is not a bool" % k for k in FUNCTION_FLAGS if not isinstance(uf.get(k), bool)]
    problems += ["userFunction.%s is not an integer" % k for k in FUNCTION_INTS if not is_int(uf.get(k))]
    if not isinstance(uf.get("gustPwd"), str) or not isinstance(uf.get("webPortal"), str):
        problems.append("userFunction.gustPwd or webPortal is not a string")
    sdk = record.get("sdkMeetingData", {})
    if set(sdk) != {"apiDomain", "sdkDomain", "globalGuaranteedIp", "confCtrlAddress"} \
            or not all(isinstance(v, str) for v in sdk.values()):
        problems.append("sdkMeetingData: %r" % sdk)
    iot = record.get("iotInfo", {})
    if set(iot) != {"endTime", "expiringPop", "expirePop"} or not isinstance(iot.get("endTime"), str) \
            or not isinstance(iot.get("expiringPop"), bool) or not isinstance(iot.get("expirePop"), bool):
        problems.append("iotInfo: %r" % iot)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
