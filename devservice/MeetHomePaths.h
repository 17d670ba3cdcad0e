#pragma once

#include <QString>

class LocalService;

// What the client's meeting page asks of the service: the pending-meeting check "/middle/meeting/list"
// ({"page", "pageSize"} -> {"total", "data"} over the running and coming seeded meetings, booked ones
// included, in the meeting-list item form) and the scrolling notice "/middle/sys/env/roll-notice"
// ({"content"} of section "rollNotice"; tests change it with setSection).
class MeetHomePaths
{
public:
    static void install(LocalService& service);
    // The seeded notice: two lines, so that the notice window shows the break the scrolling line drops.
    static QString defaultNotice();
};
