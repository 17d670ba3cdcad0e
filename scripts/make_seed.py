#!/usr/bin/env python3
"""Writes a seed file of large lists for the local service (its --seed, or scripts/run --seed).

    scripts/make_seed.py --meetings 100000 --history 100000 --members 100000 > seed.json
    scripts/run --fresh --seed seed.json

--meetings N   N coming meetings of the built-in user (13800000001), from tomorrow on, a few at each
               quarter hour, numbered 80000000 and up; they join the seeded ones.
--history N    N ended meetings over the days before today, every fifth one face to face; they join the
               seeded ones.
--members N    the built-in user's enterprise E1001 with 研发部 (D1001, the user and a colleague) and
               市场部 (D1004) of N generated members. The seed's enterprises replace the built-in ones, so
               the partner enterprises of the enterprise groups are not reached.
Lists left at 0 are left out of the file. Times are wall-clock times of zone GMT+08:00, as the service keeps
them.
"""

import argparse
import datetime
import json
import sys


def meetings(count, today):
    out = {}
    first = datetime.datetime.combine(today + datetime.timedelta(days=1), datetime.time(8, 0))
    for i in range(count):
        start = first + datetime.timedelta(minutes=15 * (i // 3))
        number = str(80000000 + i)
        out[number] = {
            "conferenceId": number,
            "subject": "压力测试会议 %d" % (i + 1),
            "startTime": start.strftime("%Y-%m-%d %H:%M:%S"),
            "endTime": (start + datetime.timedelta(hours=1)).strftime("%Y-%m-%d %H:%M:%S"),
            "state": "coming",
            "creator": "13800000001",
            "creatorName": "本地测试用户",
            "imGroupId": "@TGS#" + number,
            "shareScreen": True,
            "password": "",
            "random": "",
            "booked": True,
            "isWebinar": False,
            "vmrFlag": 0,
            "meetingFrom": "QX",
            "participants": 3,
        }
    return out


def history(count, today):
    out = {}
    last = datetime.datetime.combine(today - datetime.timedelta(days=1), datetime.time(20, 0))
    for i in range(count):
        start = last - datetime.timedelta(minutes=30 * i)
        uuid = "5eed%028d" % (i + 1)
        out[uuid] = {
            "confUUID": uuid,
            "conferenceId": str(70000000 + i),
            "subject": "历史会议 %d" % (i + 1),
            "startTime": start.strftime("%Y-%m-%d %H:%M"),
            "endTime": (start + datetime.timedelta(hours=1)).strftime("%Y-%m-%d %H:%M"),
            "creatorName": "本地测试用户",
            "isCollect": False,
            "isCreator": True,
            "webinar": False,
            "hasRecordFile": False,
            "vmrFlag": 0,
            "conferenceState": "Destroyed",
            "meetingFrom": "MAXHUB" if i % 5 == 4 else "QX",
        }
    return out


def person(name, user_id, mobile, position):
    return {"userName": name, "userId": user_id, "mobile": mobile, "email": user_id + "@example.invalid",
            "corpId": "C1001", "isInvite": True, "businessTypes": ["DESKTOP_CLIENT"], "position": position}


def contacts(members):
    research = [person("本地测试用户", "10001", "13800000001", "工程师"),
                person("张三", "20001", "13700020001", "组长")]
    return {"enterprises": [{
        "enterpriseId": "E1001",
        "enterpriseName": "本地测试企业",
        "departments": [
            {"departmentId": "D1001", "departmentName": "研发部", "parentId": "", "members": research, "memberCount": 0},
            {"departmentId": "D1004", "departmentName": "市场部", "parentId": "", "members": [],
             "memberCount": members, "memberBase": 1000000, "memberName": "市场部员工%1"},
        ],
    }]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--meetings", type=int, default=0, help="coming meetings of the built-in user")
    parser.add_argument("--history", type=int, default=0, help="ended meetings in the history")
    parser.add_argument("--members", type=int, default=0, help="members of the department 市场部")
    args = parser.parse_args()
    today = datetime.datetime.utcnow() + datetime.timedelta(hours=8)
    today = today.date()
    seed = {}
    if args.meetings > 0:
        seed["meetings"] = meetings(args.meetings, today)
    if args.history > 0:
        seed["history"] = history(args.history, today)
    if args.members > 0:
        seed["contacts"] = contacts(args.members)
    json.dump(seed, sys.stdout, ensure_ascii=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
