#pragma once

class LocalService;

// What the join road asks of the service, over the seeded meetings (section "meetings"):
//   "/middle/meeting/check/<number>": a coming or running meeting answers its "imGroupId" and
//     "shareScreen" (and "errCode", "errMsg" where seeded); an ended one 400 "会议已结束"; an unknown
//     number 400 "会议不存在".
//   "/middle/meeting/share/screen" {"conferenceId"}: the meeting's "shareScreen"; unknown 400.
//   "/middle/meeting/createSucc" {"conferenceId"}: "imGroupId" of the new meeting, "errCode", "errMsg"
//     (a seeded meeting answers its own).
// Every path wants a valid access token.
class MeetJoinPaths
{
public:
    static void install(LocalService& service);
};
