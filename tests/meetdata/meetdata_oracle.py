"""Independent reading of the meeting records' JSON: derives from a fixture what the client's readers must
hold and what its writers must send, and compares that with what the client produced.

Reads {"op", "fixture", "actual", "publicKey"?, ...} on stdin; prints the differences and exits 1 when
there are any, prints "ok" otherwise."""
import base64
import json
import math
import re
import sys

from cryptography.hazmat.primitives.asymmetric import padding
from cryptography.hazmat.primitives.serialization import load_pem_public_key

CODES = ["DESKWIRE", "FRONTDESK_HUB", "CALLER_BANNER", "PRIVATE_DIALPLAN", "MINDREL_AI", "DESKTOP_CLIENT",
         "VIVID_ROOM", "VOICE_BRIDGE", "TRIAL_ROUTE", "MINDREL_APP", "MINDREL_ROOMS", "MINDREL_PRIVATE_NETWORK"]
MISSING = object()


# --- conversions -------------------------------------------------------------------------------------
def text(v):
    return v if isinstance(v, str) else ""


def flag(v):
    return v if isinstance(v, bool) else False


def number(v):
    if isinstance(v, bool) or not isinstance(v, (int, float)):
        return 0
    if isinstance(v, float) and (not math.isfinite(v) or v != math.floor(v)):
        return 0
    return int(v) if -2**31 <= v <= 2**31 - 1 else 0


def number_in_text(v):
    if not isinstance(v, str) or not re.fullmatch(r"[+-]?\d+", v):
        return 0
    n = int(v)
    return n if -2**31 <= n <= 2**31 - 1 else 0


def long_number(v):
    if isinstance(v, bool):
        return 1 if v else 0
    if isinstance(v, (int, float)):
        if isinstance(v, float) and not math.isfinite(v):
            return 0
        return int(math.floor(v + 0.5)) if isinstance(v, float) else v
    if isinstance(v, str) and re.fullmatch(r"[+-]?\d+", v):
        return int(v)
    return 0


def text_list(v):
    return [text(e) for e in v] if isinstance(v, list) else []


def as_object(v):
    return v if isinstance(v, dict) else {}


def btype_text(number_text):
    return '{"btype":"%s"}' % number_text


def code_to_btype(code):
    return str(CODES.index(code) + 1) if code in CODES else ""


def type_from_extended(field):
    try:
        doc = json.loads(field)
    except ValueError:
        return "0"
    if not isinstance(doc, dict) or "btype" not in doc:
        return "0"
    b = doc["btype"]
    if not isinstance(b, str) or not b.isdigit() or not 1 <= int(b) <= 12 or str(int(b)) != b:
        return ""
    return CODES[int(b) - 1]


KEY = None


def decrypted(v):
    if not isinstance(v, str) or not v:
        return ""
    try:
        data = base64.b64decode(v, validate=True)
        return KEY.recover_data_from_signature(data, padding.PKCS1v15(), None).decode("utf-8")
    except Exception:
        return ""


def present(obj, key, conv, initial):
    return conv(obj[key]) if key in obj else initial


# --- meeting list item -------------------------------------------------------------------------------
def list_item(e):
    e = as_object(e)
    g = e.get
    return {
        "conferenceId": text(g("conferenceId")), "subject": text(g("subject")),
        "meetingContent": text(g("meetingContent")), "startTime": text(g("startTime")),
        "endTime": text(g("endTime")), "creatorName": text(g("creatorName")), "timeZone": "56",
        "isCreator": flag(g("isCreator")), "isChair": flag(g("isChair")),
        "conferenceState": text(g("conferenceState")), "isSeminar": flag(g("webinar")),
        "chairPassword": text(g("chairPassword")), "generalPassword": text(g("generalPassword")),
        "isCollect": flag(g("isCollect")), "createTime": text(g("createTime")),
        "guestJoinUri": text(g("guestJoinUri")), "hasRecordFile": flag(g("hasRecordFile")),
        "confUUID": text(g("confUUID")), "vmrFlag": number(g("vmrFlag")),
        "vmrConferenceId": text(g("vmrConferenceId")), "meetingFrom": present(e, "meetingFrom", text, "QX"),
    }


def attendee_status(e):
    e = as_object(e)
    g = e.get
    out = {k: flag(g(k)) for k in ["assistDisplay", "assistStatus", "attendeeStatus", "broadcastDisplay",
                                   "broadcastStatus", "listenDisplay", "listenStatus", "rollCallDisplay",
                                   "rollCallStatus", "speakDisplay", "speakStatus", "switchChairmanDisplay"]}
    out.update({k: text(g(k)) for k in ["attendeeId", "attendeeRole", "deviceType"]})
    out["account"] = decrypted(g("account"))
    out["userName"] = decrypted(g("userName"))
    out["businessKeys"] = text_list(g("businessKeys"))
    return out


# --- meeting detail ----------------------------------------------------------------------------------
T, F, N, NT, L = text, flag, number, number_in_text, long_number
MEETING = [
    ("meetingId", T, ""), ("conferenceId", T, ""), ("subject", T, ""), ("size", NT, 0), ("timeZoneID", T, ""),
    ("startTime", T, ""), ("endTime", T, ""), ("mediaTypes", T, ""), ("conferenceState", T, ""),
    ("language", T, ""), ("accessNumber", T, ""), ("chairPassword", T, ""), ("generalPassword", T, ""),
    ("userUUID", T, ""), ("scheduserName", T, ""), ("conferenceType", NT, 0), ("confType", T, ""),
    ("cycleParams", "cycle", None), ("isAutoMute", N, 0), ("isAutoRecord", N, 0), ("chairJoinUri", T, ""),
    ("guestJoinUri", T, ""), ("audienceJoinUri", T, ""), ("recordType", NT, 0), ("auxAddress", T, ""),
    ("liveAddress", T, ""), ("recordAuxStream", NT, 0), ("recordAuthType", NT, 0), ("liveUrl", T, ""),
    ("confConfigInfo", "conf", None), ("vmrFlag", N, 0), ("participantCount", N, 0), ("isHasRecordFile", F, False),
    ("vmrConferenceId", T, ""), ("confUUID", T, ""), ("partAttendeeInfo", "part", None), ("terminlCount", NT, 0),
    ("normalCount", NT, 0), ("deptName", T, ""), ("role", T, ""), ("multiStreamFlag", NT, 0), ("webinar", F, False),
    ("onlineAttendeeAmount", NT, 0), ("confMode", T, ""), ("scheduleVmr", F, False), ("vmrID", T, ""),
    ("concurrentParticipants", NT, 0), ("supportSimultaneousInterpretation", F, False), ("creatorName", T, ""),
    ("isCreator", F, False), ("isChair", F, False), ("meetingContent", T, ""), ("joinDateTime", T, ""),
    ("joinDuration", L, 0), ("meetingFrom", T, "QX"), ("autoRecord", N, 0), ("transmitDone", N, -1),
    ("recordDone", N, -1), ("records", "records", None), ("linkType", T, "H5"), ("participantType", N, 0),
]
CONF = [("isSendNotify", F, False), ("isSendSms", F, False), ("isSendCalendar", F, False), ("isAutoMute", F, False),
        ("isHardTerminalAutoMute", F, False), ("isGuestFreePwd", F, True), ("callInRestriction", N, 0),
        ("allowGuestStartConf", F, False), ("guestPwd", T, ""), ("vmrIDType", N, 1), ("prolongLength", N, 0),
        ("enableWaitingRoom", F, False), ("isHostCameraOn", F, False), ("isGuestCameraOn", F, False)]


def cycle(o):
    o = as_object(o)
    return {"startDate": present(o, "startDate", T, ""), "endDate": present(o, "endDate", T, ""),
            "cycle": present(o, "cycle", T, ""), "interval": present(o, "interval", NT, 0),
            "point": present(o, "point", lambda v: [NT(e) for e in v] if isinstance(v, list) else [], []),
            "perRemindDays": present(o, "perRemindDays", NT, 0)}


def conf(o):
    o = as_object(o)
    return {k: present(o, k, c, i) for k, c, i in CONF}


def part(v):
    out = []
    for e in v if isinstance(v, list) else []:
        e = as_object(e)
        out.append({"name": T(e.get("name")), "phone": T(e.get("phone")), "role": NT(e.get("role")),
                    "isMute": NT(e.get("isMute")) != 0, "type": T(e.get("type")),
                    "extendedField": T(e.get("extendedField")), "appId": APP_KEY})
    return out


def records(v):
    out = []
    for e in v if isinstance(v, list) else []:
        e = as_object(e)
        out.append({"index": N(e.get("index")), "fileName": T(e.get("fileName")), "beginTime": L(e.get("beginTime")),
                    "endTime": L(e.get("endTime")), "duration": L(e.get("duration")), "fileSize": L(e.get("fileSize")),
                    "playUrl": T(e.get("playUrl"))})
    return out


NESTED = {"cycle": (cycle, lambda: cycle({})), "conf": (conf, lambda: conf({})), "part": (part, lambda: []),
          "records": (records, lambda: [])}


def meeting(o):
    o = as_object(o)
    out = {}
    for key, conv, initial in MEETING:
        if isinstance(conv, str):
            read, default = NESTED[conv]
            out[key] = read(o[key]) if key in o else default()
        else:
            out[key] = conv(o[key]) if key in o else initial
    return out


PARTICIPANT_TEXTS = ["participantID", "subscriberID", "state", "attendeeType", "userUUID", "accountId", "appId",
                     "name", "phone", "phone2", "phone3", "email", "sms", "address", "deptUUID", "deptName",
                     "extendedField", "corpId"]


def participant(o):
    o = as_object(o)
    out = {k: present(o, k, T, "") for k in PARTICIPANT_TEXTS}
    out["isNotOverlayPidName"] = present(o, "isNotOverlayPidName", F, False)
    for k in ["role", "isMute", "isAutoInvite"]:
        out[k] = present(o, k, N, 0)
    out["type"] = type_from_extended(out["extendedField"]) if "extendedField" in o else ""
    return out


def participant_body(p):
    ext = p["extendedField"] or btype_text(code_to_btype(p["type"]))
    return {"accountId": p["accountId"], "name": p["name"], "email": p["email"], "sms": p["sms"],
            "role": p["role"], "corpId": p["corpId"], "extendedField": ext}


def detail(reply):
    reply = as_object(reply)
    m = meeting(reply["meeting"]) if "meeting" in reply else meeting({})
    ps = [participant(e) for e in reply.get("participantInfos", [])] if isinstance(
        reply.get("participantInfos"), list) else []
    modify = {"conferenceId": m["conferenceId"], "meetingContent": m["meetingContent"], "subject": m["subject"],
              "confConfigInfo": m["confConfigInfo"], "attendees": [participant_body(p) for p in ps],
              "startTime": m["startTime"], "mediaTypes": m["mediaTypes"], "conferenceState": m["conferenceState"],
              "webinar": m["webinar"], "timeZoneID": m["timeZoneID"], "vmrFlag": m["vmrFlag"], "vmrID": m["vmrID"],
              "autoRecord": m["autoRecord"]}
    return {"meeting": m, "participants": ps, "modify": modify}


# --- create body ---------------------------------------------------------------------------------------
def attendee_body(a):
    return {"accountId": a.get("accountId", ""), "name": a.get("name", ""), "role": a.get("role", 0),
            "corpId": a.get("corpId", ""), "sms": a.get("sms") or a.get("phone", ""), "email": a.get("email", ""),
            "extendedField": btype_text(code_to_btype(a.get("type", "")))}


def create(param, self_id):
    opts = param.get("options", {})
    base = {"conferenceId": param.get("conferenceId", ""), "mediaTypes": param.get("mediaTypes", "HDVideo"),
            "subject": param.get("subject", ""), "startTime": param.get("startTime", ""),
            "timeZoneID": param.get("timeZoneID", "56"), "vmrFlag": param.get("vmrFlag", 0),
            "vmrID": param.get("vmrID", ""), "meetingContent": param.get("meetingContent", ""),
            "autoRecord": param.get("autoRecord", 0),
            "confConfigInfo": {"allowGuestStartConf": opts.get("allowGuestStartConf", False),
                               "callInRestriction": opts.get("callInRestriction", 0),
                               "enableWaitingRoom": opts.get("enableWaitingRoom", False),
                               "isGuestFreePwd": opts.get("isGuestFreePwd", False),
                               "guestPwd": opts.get("guestPwd", "")}}
    attendees = param.get("attendees", [])
    body = dict(base, attendees=[attendee_body(a) for a in attendees])
    short = dict(base, attendees=[{"accountId": a.get("accountId", ""), "name": a.get("name", "")}
                                  for a in attendees if a.get("accountId", "") != self_id])
    return {"body": body, "excluding": short}


# --- seminar ----------------------------------------------------------------------------------------------
AUDIENCE_TEXTS = ["account", "accountName", "accountRole", "contactFrom", "departmentId", "departmentName",
                  "deviceType", "emile", "enterpriseId", "enterpriseName", "grade", "mobile", "userId"]
AUDIENCE_FLAGS = ["crossEnterpriseInviteSwitch", "livePrivilege", "notifySwitch"]
ATTENDEE_TEXTS = ["account", "userName", "contactFrom", "contactType", "departmentId", "departmentName",
                  "deviceType", "emile", "email", "enterpriseName", "mobile", "userId", "perUserName", "inviteStatus"]


def audience(o):
    o = as_object(o)
    out = {k: T(o.get(k)) for k in AUDIENCE_TEXTS}
    out.update({k: F(o.get(k)) for k in AUDIENCE_FLAGS})
    out["businessKeys"] = text_list(o.get("businessKeys"))
    return out


def attendee_bean(o):
    o = as_object(o)
    out = {k: T(o.get(k)) for k in ATTENDEE_TEXTS}
    out["notifySwitch"] = F(o.get("notifySwitch"))
    out["livePrivilege"] = F(o.get("livePrivilege"))
    out["businessKeys"] = text_list(o.get("businessKeys"))
    out["enterpriseId"] = T(o.get("enterpriseId")) or str(N(o.get("enterpriseId")))
    return out


def live(o):
    o = as_object(o)
    return {"livePassword": T(o.get("livePassword")), "liveVideoType": T(o.get("liveVideoType")),
            "audiences": [audience(a) for a in o.get("audiences", [])] if isinstance(o.get("audiences"), list) else []}


def live_body(l):
    out = {"liveVideoType": l["liveVideoType"]}
    if l["livePassword"]:
        out["livePassword"] = l["livePassword"]
    if l["audiences"]:
        out["audiences"] = l["audiences"]
    return out


SEMINAR_FLAGS = ["assistPreempt", "audioTransStatus", "mute", "silentJoin", "recall", "watermark", "waitingRoom",
                 "creatorCanSpeak", "creatorCanVideo", "personalMeeting"]
SEMINAR_TEXTS = ["meetingContent", "meetingMode", "meetingStartTime", "meetingTheme", "meetingType", "meetingStatus",
                 "meetingSort", "timeZone"]


def seminar(o, personal_number):
    o = as_object(o)
    read = {k: F(o.get(k)) for k in SEMINAR_FLAGS}
    read.update({k: T(o.get(k)) for k in SEMINAR_TEXTS})
    read["duration"] = N(o.get("duration"))
    read["meetingPasswd"] = decrypted(o.get("meetingPasswd"))
    read["personalMeetingNumber"] = ""
    attendees = o.get("attendeeList") if isinstance(o.get("attendeeList"), list) else []
    read["attendeeList"] = [attendee_bean(a) for a in attendees]
    lo = as_object(o.get("liveDto"))
    read["liveDto"] = live(lo) if lo else None

    def body(personal, number):
        b = {k: read[k] for k in SEMINAR_FLAGS if k != "personalMeeting"}
        b.update({k: read[k] for k in SEMINAR_TEXTS})
        b["duration"] = read["duration"]
        b["meetingPasswd"] = read["meetingPasswd"]
        # The writer sends only the short form, which reading does not fill.
        if read["attendeeList"]:
            b["attendees"] = [{k: "" for k in ["accountId", "name", "appId", "role", "type"]}
                              for _ in read["attendeeList"]]
        if read["liveDto"] is not None:
            b["liveDto"] = live_body(read["liveDto"])
        if personal:
            b["personalMeeting"] = True
            b["personalMeetingNumber"] = number
        return b

    # As read, then with the personal meeting switched off and on again with a number of the owner's.
    return {"read": read, "body": body(read["personalMeeting"], ""), "bodyWithout": body(False, ""),
            "bodyWith": body(True, personal_number)}


# --- meeting detail beans --------------------------------------------------------------------------------
BEAN_FLAGS = ["audioTransFileExist", "canAudioTrans", "canLive", "chairman", "lockStatus", "muteStatus",
              "recordFileExist", "onlyChairmanAssist", "hasAttendeeAssist", "allowChangeName", "waitingRoom",
              "watermark", "questionsAnonymous", "liveSet", "releaseMute", "silentJoin", "attendanceExist",
              "shareIdPassword", "useShareCode"]
BEAN_TEXTS = ["audioTransStatus", "chairmanAttendeeId", "chairmanUserId", "confUri", "creatorUserId", "liveStatus",
              "meetingContent", "meetingEndTime", "meetingId", "meetingStartTime", "meetingStatus", "meetingTheme",
              "recordStatus", "meetingMode", "chatGroupId", "chatStatus", "multiScreenMode", "meetingRole",
              "meetingSort", "visibleStatus", "liveId", "timeZone", "deviceType", "shareCode", "notifyGroupId"]
BEAN_SECRETS = ["chairmanAccount", "chairmanUserName", "creatorAccount", "creatorName", "meetingPassword"]
COUNTERS = ["appCurrentCount", "appCurrentOnlineCount", "appTotalLimit", "hdCurrentCount", "hdCurrentOnlineCount",
            "hdTotalLimit", "joinerCurrentCount", "joinerCurrentOnlineCount", "joinerTotalLimit",
            "audienceCurrentCount", "audienceTotalLimit", "attendeeCurrentCount", "attendeeTotalLimit",
            "queuerCurrentCount", "queuerTotalLimit"]
GROUPS = ["appAttendeeOnlineDo", "appAudienceOnlineDo", "appQueuerOnlineDo", "attendeeOnlineDo", "audienceOnlineDo",
          "hdAttendeeOnlineDo", "hdAudienceOnlineDo", "hdQueuerOnlineDo", "queuerOnlineDo"]
DETAIL_FLAGS = ["assistDisplay", "assistStatus", "attendeeStatus", "broadcastDisplay", "broadcastStatus",
                "listenDisplay", "listenStatus", "rollCallDisplay", "rollCallStatus", "speakDisplay", "speakStatus",
                "switchChairmanDisplay", "appVideoStatus", "handUp", "canSpeak", "audioStatus"]
DETAIL_TEXTS = ["account", "attendeeId", "userName", "attendeeRole", "deviceType", "memberUri", "userId", "mediaType"]


def meet_detail(o):
    o = as_object(o)
    out = {k: F(o.get(k)) for k in BEAN_FLAGS}
    out.update({k: T(o.get(k)) for k in BEAN_TEXTS})
    out.update({k: decrypted(o.get(k)) for k in BEAN_SECRETS})
    out["duration"] = N(o.get("duration"))
    counts = as_object(o.get("meetingJoinerCount"))
    out["meetingJoinerCount"] = {k: N(counts.get(k)) for k in COUNTERS}
    return out


def online_counts(o):
    o = as_object(o)
    out = {}
    for g in GROUPS:
        inner = as_object(o.get(g))
        out[g] = {k: T(inner.get(k)) for k in ["offline", "online", "total"]}
    out.update({k: T(o.get(k)) for k in ["attendeeHandUp", "audienceHandUp", "offline", "online", "total"]})
    return out


def attendee_detail(o):
    o = as_object(o)
    out = {k: F(o.get(k)) for k in DETAIL_FLAGS}
    out.update({k: T(o.get(k)) for k in DETAIL_TEXTS})
    out["businessKeys"] = text_list(o.get("businessKeys"))
    return out


# --- comparison ---------------------------------------------------------------------------------------------
def diff(expected, actual, path, out):
    if isinstance(expected, dict) and isinstance(actual, dict):
        for k in sorted(set(expected) | set(actual)):
            if k not in actual:
                out.append("%s.%s: missing (expected %r)" % (path, k, expected[k]))
            elif k not in expected:
                out.append("%s.%s: unexpected %r" % (path, k, actual[k]))
            else:
                diff(expected[k], actual[k], "%s.%s" % (path, k), out)
    elif isinstance(expected, list) and isinstance(actual, list):
        if len(expected) != len(actual):
            out.append("%s: %d elements, expected %d" % (path, len(actual), len(expected)))
        for i, (e, a) in enumerate(zip(expected, actual)):
            diff(e, a, "%s[%d]" % (path, i), out)
    elif type(expected) is not type(actual) or expected != actual:
        # JSON keeps no difference between 3 and 3.0; Qt writes whole numbers without a fraction.
        if not (isinstance(expected, (int, float)) and isinstance(actual, (int, float))
                and not isinstance(expected, bool) and not isinstance(actual, bool) and expected == actual):
            out.append("%s: %r, expected %r" % (path, actual, expected))


def main():
    global KEY, APP_KEY
    req = json.load(sys.stdin)
    if req.get("publicKey"):
        KEY = load_pem_public_key(req["publicKey"].encode())
    APP_KEY = req.get("appKey", "")
    op, fx = req["op"], req["fixture"]
    if op == "list":
        expected = {"total": number(fx.get("total")), "items": [list_item(e) for e in fx.get("data", [])]}
    elif op == "attendeeStatus":
        expected = [attendee_status(e) for e in fx]
    elif op == "detail":
        expected = detail(fx)
    elif op == "create":
        expected = create(fx, req.get("selfUserId", ""))
    elif op == "seminar":
        expected = seminar(fx, req.get("personalNumber", ""))
    elif op == "meetDetail":
        expected = {"bean": meet_detail(fx["bean"]), "counts": online_counts(fx["counts"]),
                    "attendee": attendee_detail(fx["attendee"])}
    else:
        print("unknown op " + op)
        return 2
    problems = []
    diff(expected, req["actual"], op, problems)
    print("\n".join(problems) if problems else "ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
