// A SIM login end to end, offscreen: the page made through the login window's page table inside the main
// window, the number typed and the button clicked (QTest), the local service over TLS playing the phone
// (its console word confirms), the page's own countdown polling until the record arrives. Then the session
// state: the record and its token, the stored keys, the home page, requests under the new token, the IM and
// meeting-engine stand-ins' logins; and the decrypted log holds neither the temporary nor the access token.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LoginPageCatalog.h"
#include "Logon/LogOnBaseWidget.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "MeetEngineStandIn.h"
#include "MeetSdkAgent.h"
#include "RequestTestService.h"
#include "SessionStart.h"
#include "ShownToUser.h"
#include "SimPageDriver.h"
#include "Tools/widgets/CLineEdit.h"
#include "V2TIMControl.h"
#include "Find.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cstring>

namespace {
const QString kTokenPath = QLatin1String(SimPageDriver::kTokenPath);
const QString kPollPath = QLatin1String(SimPageDriver::kPollPath);
const QString kAssist = QStringLiteral("/middle/auth/login/assist");
const QString kAlive = QStringLiteral("/middle/client/client/isAlive");
const QString kNumber = QStringLiteral("13900000002");
}

class TstSimLoginFlow : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    MainWindow* m_window = nullptr;

    DataCenter* dc() { return DataCenter::instance(); }
    LocalService& service() { return m_service.service; }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        v2timClearRecordedCalls();
        v2timScript("Login", V2TIMScriptedResult{});
        m_window = new MainWindow;
        m_window->switchToLogin(false);
    }

    void cleanupTestCase()
    {
        dc()->stopHeartbeat();
        QTRY_COMPARE_WITH_TIMEOUT(dc()->requester->pendingCount(), 0, TestWaits::kEventMs);
        dc()->endCrashUpload(5000);
        delete m_window;
    }

    void simLoginToSession()
    {
        ConfigFile::instance()->setValue(QStringLiteral("General/login_name"), QStringLiteral("13800000001"));
        ConfigFile::instance()->setValue(QStringLiteral("General/lodin_password"), QStringLiteral("kept?"));
        QCOMPARE(dc()->loginStatus(), 0);

        // The SIM page as the login window makes it (page id 3).
        LoginBasePage* made = nullptr;
        for (const LoginPageCatalog::Entry& entry : LoginPageCatalog::entries()) {
            if (entry.id == 3)
                made = entry.create(m_window->loginWindow());
        }
        auto* page = qobject_cast<LogOnSIM*>(made);
        QVERIFY(page);
        SimPageDriver sim{page};
        QSignalSpy navigation(page, &LoginBasePage::pushButtonClicked);
        page->resetPage();
        page->show();
        QCOMPARE(sim.number()->text(), QStringLiteral("13800000001"));

        // The user clears the field with its clear button, types the number and clicks 登 录.
        auto* clear = Find::child<QToolButton>(qobject_cast<CLineEdit*>(sim.number()), QStringLiteral("lineEditClear"));
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(sim.number()->text(), QString());
        QVERIFY(!sim.login()->isEnabled());
        QTest::keyClicks(sim.number(), kNumber);
        QVERIFY(sim.login()->isEnabled());
        const int notices = service().notices().size();
        QTest::mouseClick(sim.login(), Qt::LeftButton);

        // The service "sends" the request to the phone; its console tells how to confirm it.
        QTRY_VERIFY_WITH_TIMEOUT(service().notices().size() > notices, TestWaits::kEventMs);
        QVERIFY(service().notices().last().contains(QStringLiteral("sim-confirm ") + kNumber));
        QTRY_COMPARE_WITH_TIMEOUT(sim.tip()->text(), QStringLiteral("登录请求已发送，请在手机上确认"), TestWaits::kEventMs);
        QTRY_VERIFY_WITH_TIMEOUT(sim.tip()->isVisible(), TestWaits::kEventMs);
        QCOMPARE(service().runConsoleLine(QStringLiteral("sim-confirm ") + kNumber),
                 QStringLiteral("SIM login of %1 confirmed").arg(kNumber));

        // The page's own countdown polls every 2 s until the record comes.
        QTRY_COMPARE_WITH_TIMEOUT(dc()->loginStatus(), 1, TestWaits::kEventMs);
        QVERIFY(SessionStart::waitRun());
        QCOMPARE(navigation.count(), 1);
        QCOMPARE(navigation.first().at(0).toInt(), 6);
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("登录成功")));

        // The record and its token: a token the service issued to this number.
        LoginInfoBean* record = dc()->userInfo;
        QVERIFY(record);
        QCOMPARE(record->account, kNumber);
        const QString accessToken = record->accessToken;
        QVERIFY(!accessToken.isEmpty());
        QCOMPARE(service().data().accountOfToken(accessToken), kNumber);
        QCOMPARE(record->userId, service().data().accountRecord(kNumber).value(QStringLiteral("userId")).toString());

        // The stored keys: the login name, the record read back, the other number's password gone.
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/login_name")), kNumber);
        QVERIFY(ConfigFile::instance()->value(QStringLiteral("General/lodin_password")).isEmpty());
        const QJsonObject stored = QJsonDocument::fromJson(dc()->getLoginInfoFromFile().toUtf8()).object();
        QCOMPARE(stored.value(QStringLiteral("accessToken")).toString(), accessToken);
        QCOMPARE(stored.value(QStringLiteral("account")).toString(), kNumber);

        // The home page is up in the main window.
        QVERIFY(m_window->homePage());
        QTRY_VERIFY(m_window->homePage()->isVisible());
        QVERIFY(!m_window->loginWindow()->isVisible());

        // The service saw: the token request, the polls, then the session's requests under the new token.
        const QList<RecordedRequest> tokenRequests = service().requests(kTokenPath);
        QCOMPARE(tokenRequests.size(), 1);
        QCOMPARE(tokenRequests.first().account, kNumber);
        const QList<RecordedRequest> polls = service().requests(kPollPath);
        QVERIFY(!polls.isEmpty());
        const QString tempToken = polls.first().json().value(QStringLiteral("tempToken")).toString();
        QVERIFY(!tempToken.isEmpty());
        QVERIFY(tokenRequests.first().sequence < polls.first().sequence);
        const auto assist = service().waitForRequest(kAssist, TestWaits::kEventMs);
        QVERIFY(assist);
        QCOMPARE(assist->bearerToken(), accessToken);
        QVERIFY(polls.last().sequence < assist->sequence);
        const auto alive = service().waitForRequest(kAlive, TestWaits::kEventMs);
        QVERIFY(alive);
        QCOMPARE(alive->bearerToken(), accessToken);

        // The IM channel and the meeting engine logged in as this account.
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        QStringList imUsers;
        for (const V2TIMRecordedCall& call : v2timRecordedCalls()) {
            if (call.function == "Login" && !call.arguments.empty())
                imUsers << QString::fromStdString(call.arguments.front());
        }
        QCOMPARE(imUsers, QStringList{record->imUserId});
        QTRY_COMPARE_WITH_TIMEOUT(int(meetsdkcontrol::calls("Login").size()), 1, TestWaits::kEventMs);
        meetsdkagent::MeetLoginParam param;
        const auto login = meetsdkcontrol::calls("Login").at(0);
        QCOMPARE(login.blocks.at(0).size(), sizeof(param));
        std::memcpy(&param, login.blocks.at(0).data(), sizeof(param));
        QCOMPARE(QString::fromUtf8(param.userId), record->userId);

        // The decrypted log of the run (read back by the independent reader) shows the SIM requests but
        // neither token.
        const QStringList lines = AppLog::lines();
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("/middle/auth/sim/auth/token")); }));
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("/middle/auth/sim/login")); }));
        for (const QString& line : lines) {
            QVERIFY2(!line.contains(tempToken), qPrintable(line));
            QVERIFY2(!line.contains(accessToken), qPrintable(line));
        }
    }
};

QTEST_MAIN(TstSimLoginFlow)
#include "tst_simloginflow.moc"
