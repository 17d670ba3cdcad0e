#pragma once

#include "MeetSdkAgent.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <vector>

// What the engine's results leave for the invoker: written on the engine's thread by callbackProc, read
// on the GUI thread after the call or the wait that asked for it has ended. Only the reason texts are
// read at any time and so are guarded.
class EngineResultStore : public QObject
{
    Q_OBJECT
public:
    // The operations whose results end a wait of the invoker.
    enum Operation {
        Init,
        Login,
        CreateConf,
        JoinConfById,
        JoinConfByRandom,
        AddAttendee,
        GetUserSavePath,
        LeaveConf,
        GetVmrList,
        GetConfDetail,
    };
    Q_ENUM(Operation)

    static EngineResultStore* instance();

    // The agent's reason text for a code: the first one seen is kept.
    void cacheReasonText(int code, const QString& reason);
    QString cachedReasonText(int code) const;

    bool initDone = false;
    bool createDone = false;
    int createResult = 0;
    QString createdConfId;
    int userState = 0;
    int loginState = 0;
    QString userSavePath;
    std::vector<meetsdkagent::MeetAttendeeInfo> attendeeList;

signals:
    // The result of `operation` arrived with `code` (emitted on the engine's thread).
    void operationEnded(int operation, int code);

private:
    EngineResultStore();

    mutable QMutex m_reasonMutex;
    QMap<int, QString> m_reasonTexts;
};
