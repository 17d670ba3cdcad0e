#pragma once

#include <QString>

class LocalService;

// What the client's meeting page and agenda ask of the service: the meeting list "/middle/meeting/list"
// ({"page", "pageSize", "searchKey"} -> {"page", "pageSize", "total", "data"} over the running and coming
// seeded meetings, booked ones included, oldest start first, in the meeting-list item form; the key is
// looked for in subject, number and creator; "conferenceState" "Created" for a running meeting,
// "Schedule" for a coming one) and the scrolling notice "/middle/sys/env/roll-notice"
// ({"content"} of section "rollNotice"; tests change it with setSection).
class MeetHomePaths
{
public:
    static void install(LocalService& service);
    // The seeded notice: two lines, so that the notice window shows the break the scrolling line drops.
    static QString defaultNotice();
};
