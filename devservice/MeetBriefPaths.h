#pragma once

class LocalService;

// The meeting brief that the clipboard prompt asks for: POST "/middle/meeting/brief" {"conferenceId",
// "password"} over the seeded meetings (SeedData::meeting) answers {"subject", "conferenceId",
// "startTime" "yyyy-MM-dd hh:mm", "isCreator"} (the asking account created it); an unknown number is a
// 400 with "msg". Needs a signed-in user.
class MeetBriefPaths
{
public:
    static void install(LocalService& service);
};
