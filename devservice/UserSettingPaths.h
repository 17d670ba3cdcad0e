#pragma once

#include "ScriptedAnswer.h"

#include <QJsonObject>
#include <QString>

class LocalService;
class RecordedRequest;
class SeedData;

// The user's meeting settings on the service: "/middle/auth/user/setting" changes one of the four
// booleans ("isJoinMeetingStartCamera", "isJoinMeetingStartMicrophone", "isAcceptSmsInvite",
// "isAutoRecord") for the token's user; any other body (no field, two fields, an unknown one, a value
// that is not a boolean) is refused with 400 and a "msg". Each user's settings are kept in the section
// "userSettings" under the user id, over the defaults of the seeded section "userSetting", which
// "/middle/auth/user/setting/info" returns.
class UserSettingPaths
{
public:
    static void install(LocalService& service);
    // The answer to one change; tests wrap it to delay the answer of a change that was made.
    static ScriptedAnswer change(LocalService& service, const RecordedRequest& request);
    // The settings of the token's user.
    static QJsonObject settingsFor(const SeedData& data, const QString& token);
};
