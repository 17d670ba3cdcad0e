#pragma once

#include "platform/bridge/EngineConfParam.h"
#include "platform/bridge/SdkInitParam.h"
#include "platform/bridge/SdkLoginParam.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <list>

class callbackProc;
class notifyProc;

struct AttendeeParam;

// Copies `text` as UTF-8 into a zero-filled field of `size` bytes: at most size - 1 bytes, cut at the last
// whole character, so the field always ends with a zero byte and decodes as UTF-8.
void copyUtf8Field(char* destination, const QString& text, int size);
template <size_t N>
void copyUtf8Field(char (&destination)[N], const QString& text)
{
    copyUtf8Field(destination, text, int(N));
}
// The one front of the meeting engine, on the GUI thread. Operations whose result comes later wait for
// it in a nested event loop (the interface stays live and callers may be re-entered); each wait ends only
// on its own operation's result, or with 90001 when none comes in time.
class EngineInvoker : public QObject
{
    Q_OBJECT
public:
    using ResultHandler = std::function<void(int code)>;
    using CreateHandler = std::function<void(int code, QString confId)>;

    // The code of a wait that no result ended in time.
    static constexpr int kWaitTimeout = 90001;

    static EngineInvoker* instance();

    // Lifecycle.
    // `notify` and `callback` are the receivers the engine reports to; they outlive the engine.
    void init(const SdkInitParam& param, notifyProc* notify, callbackProc* callback);
    const SdkInitParam& initParam() const { return m_initParam; }
    void exit();
    // `timeoutMs` 0: the generous limit of every other wait.
    void login(const SdkLoginParam& param, ResultHandler done, int timeoutMs);
    void logout(ResultHandler done);
    int getLoginState();
    int getUserState();

    // Meetings.
    void joinConf(const EngineConfParam& param, ResultHandler done);
    void createConf(const EngineConfParam& param, CreateHandler done);
    void leaveConf(ResultHandler done);
    void config();
    // The same with the subtitle right given, so that the engine's thread need not read the user record.
    void config(bool subtitleAllowed);
    QList<AttendeeParam> getAttendeeList();
    // Adds the attendees to the running meeting in batches of at most 200, waiting for the engine's answer
    // to each; shows the first error itself. True only when the engine accepted every batch.
    bool setAttendeeInfos(const QList<AttendeeParam>& attendees);

    // Settings and texts.
    QString errorMessage(int code);
    static bool isSilentResult(int code);
    void setLanguage(const QString& code);
    void setServerAddress(const QString& address, quint16 port);
    void setGuaranteedIpAddresses(const QString& addresses);
    void setGlobalGuaranteedIpAddresses(const QString& domain, const QString& addresses);
    void setLogPath(const QString& folder);
    void setWaterMark(const QString& text);
    void setMeetMemberHeaderIcon();
    void setTransparentWnd(const QList<quintptr>& windows);
    void showToast(const QString& text, int seconds);
    QString defaultUserSavePath();
    QString getUserSavePath();
    void setLocalRecordPath(const QString& folder);

    // Logs the call's return code ("[DEBUG]" for 0, "[ERROR]" otherwise).
    void checkResult(const QString& name, int code);

    // The limit of the waits other than a login with its own time-out (tests shorten it).
    void setWaitLimitMs(int ms) { m_waitLimitMs = ms; }
    int waitLimitMs() const { return m_waitLimitMs; }

private:
    struct PendingWait
    {
        int operation = 0;
        int code = 0;
        bool ended = false;
        bool sink = false;    // ended already; only swallows its operation's result that is still on its way
        void* loop = nullptr; // the QEventLoop while it runs
    };

    EngineInvoker();

    // Registered before the agent call, so that a result that comes at once is not lost.
    PendingWait* expect(int operation);
    void forget(PendingWait* wait);
    // Runs the nested loop until the wait's result or `limitMs`; returns the code and forgets the wait.
    int wait(PendingWait* wait, const QString& name, int limitMs, bool announceTimeout = false);
    void operationEnded(int operation, int code);
    void enableMedia(const EngineConfParam& param);

    SdkInitParam m_initParam;
    std::list<PendingWait> m_waits; // GUI thread only; oldest first
    int m_waitLimitMs = 120000;
};
