"""Independent answers for the zone tests: fixed offsets read from the labels of timezone.json,
arithmetic with Python's datetime. Reads a JSON list of cases on stdin, writes the answers as JSON."""
import json
import re
import sys
from datetime import datetime, timedelta, timezone

table = json.load(open(sys.argv[1], encoding="utf-8-sig"))
labels = {row["code"]: row for row in table}


def offset(code):
    m = re.match(r"^\(GMT(?:([+-])(\d\d):(\d\d))?\)", labels[code]["en"])
    if not m.group(1):
        return timezone.utc
    delta = timedelta(hours=int(m.group(2)), minutes=int(m.group(3)))
    return timezone(delta if m.group(1) == "+" else -delta)


def trunc_divmod(seconds):
    hours, rest = divmod(abs(seconds), 3600)
    sign = -1 if seconds < 0 else 1
    return sign * hours, sign * (rest // 60), rest % 60


answers = []
for case in json.load(sys.stdin):
    op = case["op"]
    if op == "convert":
        wall = datetime.strptime(case["text"], "%Y-%m-%d %H:%M").replace(tzinfo=offset(case["source"]))
        answers.append(wall.astimezone(offset(case["target"])).strftime("%Y-%m-%d %H:%M"))
    elif op == "utcSecs":
        wall = datetime.strptime(case["text"], "%Y-%m-%d %H:%M").replace(tzinfo=offset(case["zone"]))
        answers.append(int(wall.timestamp()))
    elif op == "meetingTime":
        zone = case["zone"] or "56"
        shown = datetime.fromtimestamp(case["secs"], offset(zone)).strftime("%Y-%m-%d  %H:%M")
        answers.append(shown + "  " + labels[zone][case["lang"]])
    elif op == "offset":
        answers.append(int(offset(case["code"]).utcoffset(None).total_seconds()))
    elif op == "duration":
        h, m, s = trunc_divmod(case["secs"])
        if h > 0 and m > 0:
            text = "%d小时%d分钟" % (h, m)
        elif h > 0:
            text = "%d小时" % h
        else:
            text = "%d分钟" % m
        clock = "\u2014 \u2014" if case["secs"] <= 0 else "%02d:%02d:%02d" % (h, m, s)
        answers.append([text, clock])
    elif op == "localOffset":
        answers.append(int(datetime.now().astimezone().utcoffset().total_seconds()))
    else:
        raise SystemExit("unknown op " + op)
json.dump(answers, sys.stdout, ensure_ascii=False)
