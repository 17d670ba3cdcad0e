#pragma once

#include <QJsonObject>
#include <QString>

class LocalService;

// What the client asks before it starts a meeting at once, and the members of a personal group it starts
// one with.
//   "/middle/meeting/preCheck" {"subject"}: {"subject" (a mobile number in it with 4 digits masked),
//     "autoRecord", "shareScreen" (false for personal free accounts)}. Section "preCheck" steers it:
//     "autoRecord" / "shareScreen" replace the values (null leaves the key out), "refusal"
//     {"status" (400 by default), "code", "msg"} refuses every pre-check.
//   "/middle/contact/group/<id>/invite/user/list" {"limit"}: the group's members as a bare array, at most
//     "limit" of them; a group that is not one of the signed-in account's personal groups is 400. The id
//     is one path segment (the client percent-encodes it). Section "groups" replaces the built-in groups:
//     by account number, an array of {"groupId", "groupName", "members": [...] or "memberCount": N}.
class MeetCreatePaths
{
public:
    static void install(LocalService& service);

    // The built-in personal groups, by account number.
    static QJsonObject defaultGroups();
    // A mobile number inside `subject` with its middle 4 digits replaced by "*".
    static QString maskMobile(const QString& subject);

    static const QString kPreCheck;     // "/middle/meeting/preCheck"
    static const QString kGroupPrefix;  // "/middle/contact/group/"
    static const QString kGroupSuffix;  // "/invite/user/list"
};
