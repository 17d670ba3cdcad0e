#pragma once

#include <QString>

// Permission flags of an account, read from the login record's "userFunction" object.
struct LoginUserFunction
{
    bool canCloudRecording = false;
    bool canSubtitleRecord = false; // key "cansubtitleRecord"
    bool showAiAssistant = false;
    // The personal meeting room's own settings, which an engine create in the room takes.
    QString gustPwd;
    int callInRestriction = 0;
    bool supportWaitingRoom = false;
};
