#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_httpanswer from the local service's answers, that of fuzz_imnotice from
the notice types the client handles, and the dictionaries of wire keys of every fuzz target.

    tests/fuzz/make_corpus.py [build folder]        (default: build)

fuzz_httpanswer: the local service (tessaly-local-service of the build folder) is started from its seed
with a temporary folder, asked the client's paths with plain JSON bodies, and every distinct answer body
(successes, refusals, a QR login from issue to confirmation) up to the fuzzers' 4096 bytes is kept, named by
path. fuzz_imnotice: one notice of every type the client handles, with the members it reads, as the IM
channel of the service delivers them. The dictionaries (tests/fuzz/dict/<target>.dict) hold the member
names met in those answers and notices, and the keys and markers of the other parsers.
The files are committed; running this again after the service's seed changes refreshes them."""

import json
import os
import re
import shutil
import ssl
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")
DICTS = os.path.join(ROOT, "tests", "fuzz", "dict")
MAX_LEN = 4096  # what scripts/sanitize passes as -max_len

# Bodies asked with every path: the paging and the ids of seeded meetings, recordings and contacts.
COMMON = {"pageNum": 1, "pageSize": 2, "current": 1, "size": 2, "meetingId": "90100001", "confId": "90100001",
          "mobile": "13800000001", "account": "13800000001", "type": 0, "keyword": "1380", "startTime": "",
          "endTime": ""}
POST_PATHS = [
    "/middle/auth/config/uninstall-url", "/middle/auth/login/assist", "/middle/auth/login/info",
    "/middle/auth/user/setting/info", "/middle/auth/username", "/middle/auth/net/check",
    "/middle/auth/getTokenX", "/middle/auth/login/verify/send", "/middle/auth/verify/login",
    "/middle/auth/password/verify/send", "/middle/auth/unsubscribe/validate", "/middle/auth/confirm-login",
    "/middle/auth/v2/app/register/validate", "/middle/auth/sim/auth/token", "/middle/auth/sim/login",
    "/middle/auth/auth-email-code", "/middle/auth/verify-email-code", "/middle/auth/getOldEmailCode",
    "/middle/client/client/isAlive", "/middle/client/log/login", "/middle/client/log/disconnection",
    "/middle/meeting/brief", "/middle/meeting/check", "/middle/meeting/collect/list", "/middle/meeting/detail",
    "/middle/meeting/getPortalRefNonce", "/middle/meeting/history/detail/v2", "/middle/meeting/history/list/v2",
    "/middle/meeting/list", "/middle/meeting/maxhub/list", "/middle/meeting/preCheck",
    "/middle/meeting/record/download/urls", "/middle/meeting/record/list", "/middle/meeting/share/screen",
    "/middle/meeting/createSucc", "/middle/meeting/create", "/middle/meeting/modify", "/middle/meeting/cancel",
    "/middle/sys/config", "/middle/sys/env/client/update", "/middle/sys/env/document",
    "/middle/sys/env/roll-notice", "/middle/contact/group/list", "/middle/contact/orgGroup/list",
    "/middle/contact/user/search", "/middle/contact/private/user/add", "/middle/contact/group/add",
]
GET_PATHS = [
    "/middle/client/client/isAlive", "/middle/contact/enterprise", "/middle/contact/department",
    "/middle/contact/private", "/middle/contact/group", "/middle/contact/user/0/0",
    "/middle/contact/user/13900000002/simple/info", "/middle/contact/group/list",
]

# One notice of every type the client acts on (IM/MeettingController), as the service's system account
# sends it: the members the client reads, for the built-in account (user 10001, environment GD).
USER = {"userId": "10001"}
NOTICES = {
    "roll_notice": ("UPDATE_ROLL_NOTICE", {}),
    "update_app": ("UPDATE_APP", {}),
    "push_client_log": ("PUSH_CLIENT_LOG", {"startDate": "2026-12-01", "endDate": "2026-12-17", "logId": "log-77",
                                            "account": "13800000001"}),
    "login_kick_out": ("LOGIN_KICK_OUT", {}),
    "block_login": ("BLOCK_LOGIN", {}),
    "stop_meeting": ("STOP_MEETING", {"meetingId": "90100001"}),
    "exist_fraud": ("EXIST_FRAUD", {"cn": "您的账号存在风险", "en": "Your account is at risk"}),
    "update_email": ("UPDATE_EMAIL", dict(USER, value="tester@example.invalid")),
    "update_name": ("UPDATE_NAME", dict(USER, value="张三")),
    "update_user_setting": ("UPDATE_USER_SETTING", dict(USER, isJoinMeetingStartMicrophone=True,
                                                        isJoinMeetingStartCamera=False, isAcceptSmsInvite=True,
                                                        isAutoRecord=False)),
    "recording_end": ("MEETING_RECORDING_END", {"meetingId": "90100001"}),
    "transcription_end": ("MEETING_TRANSCRIPTION_END", {"meetingId": "90100001"}),
    "flush_user_info": ("FLUSH_USER_INFO", {}),
    "update_password": ("UPDATE_PASSWORD", {}),
    "rights_renewal": ("RIGHTS_INTERESTS_RENEWAL", {"expirationDate": "2027-12-31 23:59:59"}),
    "rights_start": ("RIGHTS_INTERESTS_START", {}),
    "rights_expiring": ("RIGHTS_INTERESTS_EXPIRING", {}),
    "rights_end": ("RIGHTS_INTERESTS_END", {}),
}

# Keys and markers of the parsers that do not read JSON: what their inputs are made of.
OTHER_DICTS = {
    "iniparser": ["[", "]", "=", ";", "#", "\\", "\"", "\n", "\r\n", "[General]", "[Meeting]", "[Login]",
                  "login_info=", "login_name=", "lodin_password=", "language=", "@Variant(", "@ByteArray(",
                  "true", "false", "%U", "\ufeff"],
    "callup": ["qvm://", "qvm://com.brevik.qvm/app/callup?", "com.brevik.qvm", "/app/callup", "?", "&", "=", "#",
               "%", "%25", "%26", "%3D", "+", "num=", "random=", "name=", "pwd=", "QVM://"],
    "invitation": ["\n", "\r\n", "\n\r", "\r", "：", ":", " ", "会议主题", "会议时间", "Tessaly", "会议密码",
                   "参会链接", "Topics", "StartTime", "Password", "Participant Link", "会议密码（嘉宾）",
                   "会议密码（观众）", "Password(Guest)", "Password(Audience)", "https://127.0.0.1:8443",
                   "/share/", "?random=", "&random=", "random=", "RANDOM=", "xlocation=", "%", "&", "?", "#"],
    "logredactor": ["password", "passwd", "pwd", "token", "accessToken", "tokenX", "userSig", "imUserSig",
                    "nonce", "smsCode", "validateCode", "verifyCode", "verificationCode", "Authorization",
                    "random", "serialId", "qrCode", "code", "\"", ":", "=", "&", "?", "#", "{", "}", "[", "]",
                    "\\u00", "\\\"", "%77", "+", "://", "@", "<", ">"],
    "jwt_settoken": [".", "eyJ", "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9", "\"alg\"", "\"typ\"", "\"JWT\"",
                     "\"HS256\"", "\"HS384\"", "\"HS512\"", "\"none\"", "=", "-", "_", "+", "/"],
    "proxytext": ["http://", "https://", "socks5://", "socks5h://", "socks4://", "@", ":", "://", "%40", "%3A",
                  "1080", "8080", "[::1]", "127.0.0.1", "user:pass@"],
}

JSON_TOKENS = ["{", "}", "[", "]", ":", ",", "\"", "true", "false", "null", "\\u", "\\\"", "0", "-1",
               "1e3", "\"0\"", "\"\""]


def start_service(build, folder):
    program = os.path.join(build, "devservice", "tessaly-local-service")
    process = subprocess.Popen([program, "--port", "0", "--no-token-check", "--quiet", "--state-dir", folder,
                                "--rsa-bits", "1024"], stdout=subprocess.PIPE, stdin=subprocess.PIPE, text=True)
    seen = {}
    for line in process.stdout:
        key, _, value = line.strip().partition(": ")
        seen[key] = value
        if "rsa_public_key" in seen:
            break
    return process, seen["base_url"], seen["ca"]


def ask(context, base, method, path, body=None):
    data = json.dumps(body, ensure_ascii=False).encode() if body is not None else None
    request = urllib.request.Request(base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, context=context, timeout=20) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


def keys_of(value, into):
    if isinstance(value, dict):
        for k, v in value.items():
            into.add(k)
            keys_of(v, into)
    elif isinstance(value, list):
        for v in value:
            keys_of(v, into)


def write_dict(name, entries):
    os.makedirs(DICTS, exist_ok=True)
    with open(os.path.join(DICTS, name + ".dict"), "w", encoding="utf-8") as out:
        for entry in entries:
            # libFuzzer's form: one quoted entry a line; "\\" and "\"" escaped, other bytes as \xNN.
            text = "".join(c if 0x20 <= ord(c) < 0x7f and c not in "\\\"" else
                           ("\\" + c if c in "\\\"" else "".join("\\x%02x" % b for b in c.encode()))
                           for c in entry)
            out.write('"%s"\n' % text)


def fresh(folder, prefix):
    """Removes the files this script wrote before (named with `prefix`); seeds written by hand stay."""
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.startswith(prefix):
            os.remove(os.path.join(folder, name))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    scratch = tempfile.mkdtemp(prefix="tessaly-corpus-")
    process, base, ca = start_service(build, scratch)
    try:
        context = ssl.create_default_context(cafile=ca)
        answers = []
        for path in POST_PATHS:
            answers.append((path, ask(context, base, "POST", path, COMMON)))
            answers.append((path + "-empty", ask(context, base, "POST", path, {})))
        for path in GET_PATHS:
            answers.append((path + "-get", ask(context, base, "GET", path)))
        # A QR login from issue to confirmation, and the poll of a code that is no longer live.
        status, issued = ask(context, base, "POST", "/middle/auth/v2/qr/scan/getQrCode", {})
        answers.append(("qr-issued", (status, issued)))
        code = json.loads(issued).get("qrCode", "")
        for step in ["wait", "scan", "scanned", "confirm", "confirmed", "gone"]:
            if step in ("scan", "confirm"):
                answers.append(("qr-" + step, ask(context, base, "POST", "/local/qr/" + step, {"qrCode": code})))
            else:
                answers.append(("qr-" + step, ask(context, base, "POST", "/middle/auth/v2/qr/scan/getQrStatus",
                                                  {"qrCode": code})))
    finally:
        process.stdin.close()
        process.terminate()
        process.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    # Not the log redactor's: in its 30 s of CI these answers (a few KB each) reached fewer paths than its
    # three short seeds (a form, HTML, JSON; measured with tests/fuzz/paths.sh).
    folders = [os.path.join(CORPUS, "httpanswer")]
    for folder in folders:
        fresh(folder, "service_")
    keys = set()
    kept = set()
    for name, (status, body) in answers:
        try:
            parsed = json.loads(body)
        except ValueError:
            continue
        compact = json.dumps(parsed, ensure_ascii=False, separators=(",", ":")).encode()
        if len(compact) > MAX_LEN or compact in kept:
            continue
        kept.add(compact)
        keys_of(parsed, keys)
        slug = re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_")
        for folder in folders:
            with open(os.path.join(folder, "service_%s_%d" % (slug, status)), "wb") as out:
                out.write(compact)
    write_dict("httpanswer", JSON_TOKENS + ['"%s"' % k for k in sorted(keys)])

    folder = os.path.join(CORPUS, "imnotice")
    fresh(folder, "notice_")
    keys = {"notifyType", "curEnv", "data"}
    values = set()
    for name, (kind, data) in NOTICES.items():
        notice = {"notifyType": kind, "curEnv": "GD", "data": data}
        keys_of(notice, keys)
        values.add(kind)
        with open(os.path.join(folder, "notice_" + name), "wb") as out:
            out.write(json.dumps(notice, ensure_ascii=False, separators=(",", ":")).encode())
    write_dict("imnotice", JSON_TOKENS + ['"%s"' % k for k in sorted(keys)] + ['"%s"' % v for v in sorted(values)]
               + ['"GD"'])

    for name, entries in OTHER_DICTS.items():
        write_dict(name, entries)
    print("httpanswer: %d answers kept of %d; imnotice: %d notices" % (len(kept), len(answers), len(NOTICES)))


if __name__ == "__main__":
    main()
