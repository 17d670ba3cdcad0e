#pragma once

#include <QJsonObject>
#include <QString>

class LocalService;

// What the client asks before it starts a meeting at once. The members of a personal group it starts one
// with come from ContactPaths ("/middle/contact/group/<id>/invite/user/list").
//   "/middle/meeting/preCheck" {"subject"}: {"subject" (a mobile number in it with 4 digits masked),
//     "autoRecord", "shareScreen" (false for personal free accounts)}. Section "preCheck" steers it:
//     "autoRecord" / "shareScreen" replace the values (null leaves the key out), "refusal"
//     {"status" (400 by default), "code", "msg"} refuses every pre-check.
class MeetCreatePaths
{
public:
    static void install(LocalService& service);

    // A mobile number inside `subject` with its middle 4 digits replaced by "*".
    static QString maskMobile(const QString& subject);

    static const QString kPreCheck;     // "/middle/meeting/preCheck"
};
