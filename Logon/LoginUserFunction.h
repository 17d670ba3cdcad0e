#pragma once

// Permission flags of an account, read from the login record's "userFunction" object.
struct LoginUserFunction
{
    bool canCloudRecording = false;
    bool canSubtitleRecord = false; // key "cansubtitleRecord"
    bool showAiAssistant = false;
};
