#pragma once

// What the start-and-join tests share: the logged-in client, the meeting page's two panels, and what the
// user saw (boxes and their parents, the entry buttons, the loading overlay).
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "JoinControllerWatch.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Meet/Meet.h"
#include "MeetEngineStandIn.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "ShownToUser.h"
#include "TestWaits.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/Loading.h"
#include "Tools/widgets/TipsWidget.h"
#include "Video/MeetFast.h"
#include "Video/MeetJoin.h"

#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>

class JoinStartFixture : public LoggedInFixture
{
public:
    QPointer<QWidget> fastPanel;
    QPointer<QWidget> joinPanel;
    std::unique_ptr<QSignalSpy> buttons; // DataCenter::enterMeetingBtnEnable

    static JoinMeetingDlgHandler* handler() { return JoinMeetingDlgHandler::instance(); }

    bool start(QString* error)
    {
        if (!LoggedInFixture::start(error))
            return false;
        buttons = std::make_unique<QSignalSpy>(dc(), &DataCenter::enterMeetingBtnEnable);
        return true;
    }

    void stop()
    {
        delete fastPanel;
        delete joinPanel;
        LoggedInFixture::stop();
    }

    // Between cases: nothing pending, nothing shown, the controller at rest, both panels fresh and shown.
    void reset()
    {
        JoinMeetingDlgHandler* h = handler();
        QTRY_COMPARE_WITH_TIMEOUT(joinRequestsPending(), 0, TestWaits::kEventMs);
        meetsdkcontrol::waitIdle();
        // A create's delayed entry has run.
        QTRY_VERIFY_WITH_TIMEOUT(!createEntryPending(), TestWaits::kEventMs);
        QTest::qWait(20);
        h->resetCreateState();
        h->resetJoinState();
        h->engineWaitTimer()->setInterval(10000);
        ShownToUser::clear();
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
        service.service.clearScripts();
        service.service.clearRequests();
        service.service.data().setSection(QStringLiteral("preCheck"), QJsonObject());
        meetsdkcontrol::reset();
        meetsdkcontrol::setUserState(0);
        logIn();
        ConfigFile::instance()->setValue(QStringLiteral("Meeting/smart_record"), QStringLiteral("false"));
        ConfigFile::instance()->setValue(QStringLiteral("Meeting/enterMeet_openCamera"), QStringLiteral("false"));
        ConfigFile::instance()->setValue(QStringLiteral("Meeting/enterMeet_stopAudio"), QStringLiteral("false"));
        Meet* meet = meetPage();
        delete fastPanel;
        delete joinPanel;
        auto* fast = new MeetFast(window.get());
        fast->setObjectName(QStringLiteral("fastPanel"));
        auto* join = new MeetJoin(window.get()); // deletes itself when it closes
        join->setObjectName(QStringLiteral("joinPanel"));
        fastPanel = fast;
        joinPanel = join;
        meet->fastPanel = fast;
        meet->joinPanel = join;
        fastPanel->show();
        joinPanel->show();
        dc()->joinPanel = joinPanel;
        buttons->clear();
    }

    // The last entry-button switch: 1 on, 0 off, -1 none since the last reset.
    int lastButtons() const { return buttons->isEmpty() ? -1 : (buttons->last().at(0).toBool() ? 1 : 0); }

    // The message boxes the controller opened (parented), as "title@parent object name or window".
    QStringList boxes() const
    {
        QStringList out;
        for (TipsWidget* box : ShownToUser::openBoxes()) {
            QWidget* parent = box->parentWidget();
            QString where = QStringLiteral("none");
            if (parent == window.get())
                where = QStringLiteral("window");
            else if (parent)
                where = parent->objectName();
            // An empty title is left out of the box (its label hidden, keeping the form's text).
            auto* title = box->findChild<QLabel*>(QStringLiteral("title"));
            out << ((title && !title->isHidden()) ? title->text() : QString()) + QLatin1Char('@') + where;
        }
        return out;
    }

    static bool overlayShown() { return Loading::nestingCount() > 0; }

    // One read of the log: the lines written since `marker` (a line the test wrote) that hold `needle`.
    static QStringList linesSince(const QString& marker, const QString& needle)
    {
        const QStringList all = AppLog::lines();
        int start = all.size() - 1;
        while (start >= 0 && !all.at(start).contains(marker))
            --start;
        QStringList found;
        for (int i = start + 1; i < all.size(); ++i) {
            if (all.at(i).contains(needle))
                found << all.at(i);
        }
        return found;
    }
};
