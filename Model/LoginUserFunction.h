#pragma once

#include <QString>

// Permission flags of an account, read from the login record's "userFunction" object; each key is the
// member's name except canSubtitleRecord.
struct LoginUserFunction
{
    bool canCrossPlatform = false;
    bool canVolteCall = false;
    bool canCoHosting = false;
    bool canWaitingRoom = false;
    bool canAudioNoiseReduction = false;
    bool canEnterpriseContacts = false;
    bool canFrequentContacts = false;
    bool canGroupContacts = false;
    bool canMeetingToolkit = false;
    bool canScreenSharing = false;
    bool canWatermark = false;
    bool canWebinar = false;
    bool canLiveBroadcast = false;
    bool canMeetingRecords = false;
    bool canMeetingStats = false;
    int meetingDuration = 0; // minutes a meeting of this account may last
    bool canLocalRecording = false;
    bool canCloudRecording = false;
    bool subtitlePermission = false;
    bool canSubtitleRecord = false; // key "cansubtitleRecord"
    bool showAutoRecording = false;
    bool showAiAssistant = false;
    bool scanTakeAway = false;
    // The personal meeting room's own settings, which an engine create in the room takes.
    QString gustPwd;
    int callInRestriction = 0;
    bool supportWaitingRoom = false;
    bool allowGustFirst = false;
    // The web-management portal's address as the permission block names it; see LoginInfoBean::portalAddress.
    QString webPortal;

    // Default length of a new meeting in minutes from meetingDuration: below 15 gives 30, above 1440
    // gives 1440, anything between is kept.
    int clampedMeetingDuration() const;

    bool operator==(const LoginUserFunction& other) const;
    bool operator!=(const LoginUserFunction& other) const { return !(*this == other); }
};
