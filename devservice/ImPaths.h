#pragma once

#include <QString>

class LocalService;

// The IM channel of the service, on paths of our own below "/devservice/im/" (plain JSON over the same
// TLS): login checked against the IM identity, app and signature of the account it names, the built-in
// one or any other the service knows (one session per user; a new login puts the old session offline),
// a long poll for the session's messages, joining and leaving meeting groups, and, from this machine
// only, sending a notice to a user or a group as the service's system account.
class ImPaths
{
public:
    // The account every notice is sent as; the installation's "im/notice_senders" lists it.
    static QString noticeSender() { return QStringLiteral("administrator"); }
    static void install(LocalService& service);
};
