#pragma once

#include <functional>

class QJsonObject;

// What the session has the pages do at its turning points, without knowing them: the pages install their
// handlers when the main window is made (Main/PageHooks); until then, and for a handler left empty, a
// hook does nothing. GUI thread only.
class SessionHooks
{
public:
    struct Handlers
    {
        // A session has come up (its start's step after the roll notice): pages that follow the account
        // fetch what they show for it.
        std::function<void()> sessionStarted;
        // A logout's local part, before the open boxes close: what holds the signed-out user's token
        // is forgotten.
        std::function<void()> loggingOut;
        // A logout has ended (after its continuation): pages that follow the account show nobody's.
        std::function<void()> loggedOut;
        // The service answered an update check (the session's own or one a pushed notice started);
        // `quiet` offers a forced update only.
        std::function<void(const QJsonObject& answer, bool quiet)> updateAnswered;
    };

    // Replaces the handlers.
    static void install(Handlers handlers);

    static void sessionStarted();
    static void loggingOut();
    static void loggedOut();
    static void updateAnswered(const QJsonObject& answer, bool quiet);
};
