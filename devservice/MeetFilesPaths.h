#pragma once

class LocalService;

// What the detail of an ended meeting and the cloud-recordings page open, over the history rows of
// MeetHistoryPaths and the recordings of RecordPaths:
//   GET "/aisub/<meetingId>?Authorization=&xlocation=" (the AI subtitle record) and
//   GET "/aivideo/<meetingId>?index=&Authorization=&xlocation=&confUUID=" (a cloud recording file): pages that
//   answer 200 only for a signed-in user's token with that user's xlocation, a known meeting and, for a
//   video, one of its files and its confUUID;
//   POST "/middle/meeting/manage/<meetingId>/history/summary" -> a bare array of {"summaryName", "downloadUrl"};
//   POST "/middle/meeting/manage/<meetingId>/token" {"meetingId", "tokenApply": "SUMMARY"} -> a bare one-time token;
//   GET "/meeting/download?token=&meetingId=&from=PC_WIN&type=record&url=" spends the token on one of that
//   meeting's minutes files (its exact "downloadUrl") and answers the file.
class MeetFilesPaths
{
public:
    static void install(LocalService& service);
};
