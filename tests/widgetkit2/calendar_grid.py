#!/usr/bin/python3
"""Prints the 42 days that a six-week, Sunday-first month grid shows, one month per argument (YYYY-MM).

The weeks come from Python's calendar module. A month that begins on a Sunday gets the whole previous
week in front, so the month's own days start in the second row; days after the month fill the grid.
Output: one line per month, "YYYY-MM d1 d2 ... d42" with ISO dates.
"""
import calendar
import datetime
import sys

for arg in sys.argv[1:]:
    year, month = (int(p) for p in arg.split("-"))
    weeks = calendar.Calendar(firstweekday=calendar.SUNDAY).monthdatescalendar(year, month)
    days = [d for week in weeks for d in week]
    if days[0].day == 1 and days[0].month == month:
        days = [days[0] - datetime.timedelta(days=7 - i) for i in range(7)] + days
    while len(days) < 42:
        days.append(days[-1] + datetime.timedelta(days=1))
    assert len(days) == 42
    print(arg, " ".join(d.isoformat() for d in days))
