#pragma once

class LocalService;

// What the agenda asks of the service about one meeting of section "meetings":
// - "/middle/meeting/detail" ({"page", "pageSize", "conferenceId"} -> {"meeting", "participantInfos",
//   "total"}: the meeting as the viewer sees it and one page of its invited participants);
// - "/middle/meeting/cancel/<number>" ({"meetingId"}): the creator cancels a coming meeting, which leaves
//   the section;
// - "/middle/meeting/control/<number>/end" ({}): the creator or a chair ends a meeting, which moves to
//   the ended ones.
// An unknown number, or one the viewer may not act on, gets a 400 with "code" and "msg".
class MeetAgendaPaths
{
public:
    static void install(LocalService& service);
};
