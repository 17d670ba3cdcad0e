#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class LoginInfoBean;

// The end of every successful login (SMS code, SIM, QR code, registration): the service's user object
// becomes DataCenter's current record, the login name and the enciphered record are stored, the page's
// trace ids go to the reports and DataCenter::startSession brings the session up. The pages differ only
// in the parameters below.
class LoginCompletion
{
public:
    struct Page
    {
        QString name;                    // the page's class, for the log
        QString loginName;               // stored as "General/login_name"
        bool loginNameIsAccount = false; // store the record's "account" instead (QR-code login)
        bool dropStoredPassword = false; // remove "General/lodin_password" when another name logs in
        bool requireAccessToken = false; // an answer without "accessToken" is no login (SIM polling)
        // Runs once the sequence goes ahead, before the record becomes current.
        std::function<void()> before;
        // Runs after the lockWarn box and before the login name is stored.
        std::function<void(const LoginInfoBean& record)> beforeStoringName;
        // Hands the request's trace id to the page's report collectors, after the name is stored.
        std::function<void(const QString& traceId)> collectTraceId;
        // Handed to DataCenter::startSession: runs once the home page is up, before the engine login.
        std::function<void()> onSessionUp;
        // Runs after DataCenter::startSession has returned (the page's clean-up and navigation code 6), also
        // when a logout came first. `sessionUp` says whether this login's session is still the current one:
        // when it is not, the login window is up again for the next login and the page must not close it.
        std::function<void(bool sessionUp)> after;
    };

    // Runs the sequence for a success answer. False when nothing happened: a user is logged in already
    // or a session is starting (a late or second answer; one session at a time) or the page's token guard
    // refused the answer. The record becomes current at once; storing, the trace ids, the session start
    // and `after` follow in that order in later event-loop turns (SessionSteps).
    static bool run(const QJsonObject& user, const QString& traceId, const Page& page);
};
