#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Blocking front of the meeting engine.
class EngineInvoker : public QObject
{
    Q_OBJECT
public:
    using ResultHandler = std::function<void(int code)>;

    // What the engine answers until it is attached; tests script it.
    struct StandIn
    {
        int userState = 0;       // 1: in a meeting
        int leaveConfResult = 0; // result of leaveConf
        int logoutResult = 0;    // result of logout
    };

    static EngineInvoker* instance();

    // The engine's user state: 1 while in a meeting; 0 when the query fails.
    int getUserState();
    // A toast inside the meeting window.
    void showToast(const QString& text, int seconds);
    // The engine's local recording folder, created when missing.
    QString getUserSavePath();
    // Leaves the running meeting: waits in a local event loop for the engine's result and calls the
    // handler with it before returning.
    void leaveConf(ResultHandler handler);
    // Signs out of the engine; returns at once, the handler runs when the engine reports.
    void logout(ResultHandler handler);
    // The user-visible text of an engine result code.
    QString errorMessage(int code);

    StandIn standIn;

private:
    EngineInvoker();
};
