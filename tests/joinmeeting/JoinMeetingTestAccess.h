#pragma once

// What the join-road tests reach inside the start-and-join controller: its state, and the answer frame
// when the controller runs without one of its own.

#include "DataCenter.h"
#include "Tools/HttpRequrest.h"
#include "Video/JoinMeetingDlgHandler.h"
#include "platform/bridge/StandInCalls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWidget>

class JoinMeetingTestAccess
{
public:
    static JoinMeetingDlgHandler* handler() { return JoinMeetingDlgHandler::instance(); }

    // A controller built without its request object and answer frame gets a minimal one here: trace id,
    // the join branches, and the common failure end (call-up guard, panel, buttons). A controller that
    // has its own is left alone.
    static void ensureAnswerFrame()
    {
        JoinMeetingDlgHandler* h = handler();
        if (h->request)
            return;
        h->request = new HttpRequrest(h);
        auto frame = [h](int code, QByteArray body, QString tag, QVariantMap options) {
            const QJsonObject answer = QJsonDocument::fromJson(body).object();
            if (tag == QLatin1String("JOINCHECK"))
                h->joinTraceId = options.value(QStringLiteral("_uuid_")).toString();
            if (code == 0) {
                if (tag == QLatin1String("JOINCHECK"))
                    h->onJoinCheckAnswer(code, answer, options);
                else if (tag == QLatin1String("queryShareState"))
                    h->onShareStateAnswer(answer, options);
                else if (tag == QLatin1String("SUCC"))
                    h->onCreateReportAnswer(answer, options);
                return;
            }
            h->callUpBusy = false;
            if (tag == QLatin1String("JOINCHECK"))
                h->onJoinCheckAnswer(code, answer, options);
            else if (tag == QLatin1String("SUCC") || tag == QLatin1String("queryShareState"))
                return;
            if (DataCenter::instance()->joinPanel)
                DataCenter::instance()->joinPanel->setEnabled(true);
            h->setEnterMeetingEnabled(true);
        };
        QObject::connect(h->request, &HttpRequrest::response, h, frame);
        QObject::connect(h->request, &HttpRequrest::requestFail, h, frame);
    }

    static bool joinMediaGiven() { return handler()->joinMediaGiven; }
    static QString imGroupId() { return handler()->imGroupId; }
    static JoinMeetingInfo joinInfo() { return handler()->joinInfo; }
    static void setJoinInfo(const JoinMeetingInfo& info) { handler()->joinInfo = info; }
    static void setCallUpBusy(bool busy) { handler()->callUpBusy = busy; }
    static void setJoinReport(bool report) { handler()->joinReport = report; }
    static void setCreateShareScreen(bool allowed) { handler()->createShareScreen = allowed; }
    static void setImGroupId(const QString& id) { handler()->imGroupId = id; }
};

// The last switch of every start and join button since `spy` began: "on", "off" or "" for none. The
// controller's switch is either the session signal or, where the controller stands in, its call record.
inline QString lastButtonSwitch(const QSignalSpy& spy)
{
    QString last;
    for (const QString& call : StandInCalls::calls()) {
        if (call.startsWith(QLatin1String("JoinMeetingDlgHandler::setEnterMeetingEnabled(")))
            last = call.endsWith(QLatin1String("(1)")) ? QStringLiteral("on") : QStringLiteral("off");
    }
    if (!spy.isEmpty())
        last = spy.last().at(0).toBool() ? QStringLiteral("on") : QStringLiteral("off");
    return last;
}
