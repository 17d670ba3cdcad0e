// The log-out confirmation reached from the my-info card, against the local HTTPS service, offscreen:
// whatever the service answers (or when it cannot be reached) the dialog closes, the log-out sequence runs
// once and the login window shows, without a re-login prompt; the request carries the bearer token (masked
// in the log) and the location only when there is one; the token is dead at the service afterwards; a
// second click while the request is out sends nothing; "取消" and a running meeting change nothing.
#include "AccountEnv.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LogOnBaseWidget.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "Settings/logOut.h"
#include "Settings/MyInfo.h"
#include "Tools/widgets/DialogHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTcpServer>

namespace {
const QString kAccount = QStringLiteral("13900000002");
const QString kLogout = QStringLiteral("/middle/auth/logout");
const QString kEngineLogout = QStringLiteral("Logout");
const QString kReloginLine = QStringLiteral("提示重新登录弹窗");

QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }

// An address where nothing listens: a port that was free a moment ago.
QString closedAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1").arg(port);
}
} // namespace

class TstLogoutDialog : public QObject
{
    Q_OBJECT
private:
    AccountEnv m_env;
    std::unique_ptr<MyInfo> m_card;

    LocalService& service() { return m_env.service(); }
    static DataCenter* dc() { return DataCenter::instance(); }
    MainWindow* mainWindow() { return m_env.fixture.window.get(); }

    // Logged in with the heartbeat running, the card's log-out row clicked: the dialog shows.
    logOut* open(const QString& location = QStringLiteral("local"))
    {
        m_env.fixture.logIn(kAccount);
        m_env.fixture.user.xlocation = location;
        dc()->heartbeatTimerId = dc()->startTimer(10000, Qt::CoarseTimer);
        m_card->updateUI();
        m_card->show();
        QTest::mouseClick(button(m_card.get(), "pushButton_logOut"), Qt::LeftButton);
        logOut* dialog = m_card->logOutDialog();
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }

    int engineLogouts() const { return MeetEngineStandIn::calls({kEngineLogout}).size(); }

    // The answer was handled: the sequence ran and the login window is up.
    void waitForLoginWindow()
    {
        QTRY_COMPARE(engineLogouts(), 1);
        QTRY_VERIFY(mainWindow()->loginWindow() && mainWindow()->loginWindow()->isVisible());
    }

    // The HTTP status an independent client gets with `token` at a path that needs a signed-in user.
    int statusWithToken(const QString& token)
    {
        const QJsonObject plan{{QStringLiteral("base"), service().baseUrl()},
                               {QStringLiteral("ca"), service().caFile()},
                               {QStringLiteral("key"), QString::fromLatin1(service().publicKeyLine())},
                               {QStringLiteral("requests"),
                                QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("/middle/client/client/isAlive")},
                                                       {QStringLiteral("token"), token}}}}};
        QByteArray out;
        QByteArray err;
        if (TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/../devservice/service_client.py")}, &out, &err,
                               QJsonDocument(plan).toJson()) != 0)
            qWarning("%s", err.constData());
        return QJsonDocument::fromJson(out).array().at(0).toObject().value(QStringLiteral("status")).toInt();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        DialogHost::setWindow(mainWindow());
    }

    void cleanupTestCase()
    {
        m_card.reset();
        m_env.stop();
    }

    void init()
    {
        service().clearScripts();
        service().clearRequests();
        meetsdkcontrol::reset();
        m_card = std::make_unique<MyInfo>();
    }

    void cleanup()
    {
        AccountEnv::clearScreen();
        m_card.reset();
        dc()->stopHeartbeat();
        meetsdkcontrol::setUserState(0);
    }

    // Every answer ends the session the same way: the dialog closes, one log-out sequence, the login
    // window, no re-login prompt from the dialog or the request layer.
    void everyAnswerLogsOut_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status"); // scripted status; 0 for the service's own answer
        QTest::newRow("200") << "service" << 0;
        QTest::newRow("401") << "status" << 401;
        QTest::newRow("403") << "status" << 403;
        QTest::newRow("404") << "status" << 404;
        QTest::newRow("500") << "status" << 500;
        QTest::newRow("dropped connection") << "drop" << 0;
        QTest::newRow("service stopped") << "stopped" << 0;
    }
    void everyAnswerLogsOut()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        logOut* dialog = open();
        QVERIFY(dialog);
        const QString token = m_env.fixture.user.accessToken;
        const QString base = dc()->serverInfo.serverBaseUrl;
        if (answer == QLatin1String("status"))
            service().script(kLogout, ScriptedAnswer::error(status, status, QStringLiteral("退出失败")));
        else if (answer == QLatin1String("drop"))
            service().script(kLogout, ScriptedAnswer::dropConnection());
        else if (answer == QLatin1String("stopped"))
            dc()->serverInfo.serverBaseUrl = closedAddress();
        const int prompts = AppLog::count(kReloginLine);

        QTest::mouseClick(button(dialog, "pushButton_ok"), Qt::LeftButton);
        // Before the answer: the heartbeat has stopped and the session counts as ended.
        QCOMPARE(dc()->heartbeatTimerId, 0);
        QCOMPARE(dc()->loginStatus(), 2);
        waitForLoginWindow();
        dc()->serverInfo.serverBaseUrl = base;
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->isLoggingOut());
        QVERIFY(!dc()->hasUserRecord());
        QVERIFY(ShownToUser::openBoxes().isEmpty());
        QCOMPARE(AppLog::count(kReloginLine), prompts);
        QCOMPARE(engineLogouts(), 1);

        if (answer != QLatin1String("stopped")) {
            const RecordedRequest request = service().requests(kLogout).value(0);
            QCOMPARE(request.header("Authorization"), (QStringLiteral("Bearer ") + token).toUtf8());
            QCOMPARE(request.header("X-Location"), QByteArray("local"));
            QCOMPARE(request.json(), QJsonObject());
        }
        if (answer == QLatin1String("service"))
            QCOMPARE(statusWithToken(token), 401);
        // The dialog's own bearer header is masked in the log like the request layer's.
        const QString log = AppLog::lines().join(QLatin1Char('\n'));
        QVERIFY(log.contains(QStringLiteral("auth/logout")));
        QVERIFY2(!log.contains(token), qPrintable(token));
    }

    // "X-Location" only for a record that has a location.
    void locationHeader_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("with location") << "GRAY";
        QTest::newRow("without location") << "";
    }
    void locationHeader()
    {
        QFETCH(QString, location);
        logOut* dialog = open(location);
        QTest::mouseClick(button(dialog, "pushButton_ok"), Qt::LeftButton);
        const std::optional<RecordedRequest> request = service().waitForRequest(kLogout);
        QVERIFY(request);
        QCOMPARE(request->header("X-Location"), location.toUtf8());
        bool sent = false;
        for (const auto& header : request->headers)
            sent = sent || header.first.compare("X-Location", Qt::CaseInsensitive) == 0;
        QCOMPARE(sent, !location.isEmpty());
        waitForLoginWindow();
    }

    // Two quick clicks: one request, one sequence.
    void secondClickIgnored()
    {
        logOut* dialog = open();
        service().script(kLogout, ScriptedAnswer::ok().delayed(500));
        QTest::mouseClick(button(dialog, "pushButton_ok"), Qt::LeftButton);
        QVERIFY(dialog->isLoggingOut());
        QTest::mouseClick(button(dialog, "pushButton_ok"), Qt::LeftButton);
        waitForLoginWindow();
        QTRY_COMPARE(AccountEnv::pending(dialog), 0);
        QCOMPARE(service().requestCount(kLogout), 1);
        QCOMPARE(engineLogouts(), 1);
    }

    // "取消" sends nothing: the heartbeat goes on and the user stays logged in.
    void cancelKeepsSession()
    {
        logOut* dialog = open();
        const int heartbeat = dc()->heartbeatTimerId;
        QVERIFY(heartbeat != 0);
        QTest::mouseClick(button(dialog, "pushButton_cancel"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(AccountEnv::pending(dialog), 0);
        QCOMPARE(service().requestCount(kLogout), 0);
        QCOMPARE(dc()->heartbeatTimerId, heartbeat);
        QCOMPARE(dc()->loginStatus(), 1);
        QVERIFY(dc()->hasUserRecord());
        QCOMPARE(engineLogouts(), 0);
        // The kept dialog opens again from the card.
        QTest::mouseClick(button(m_card.get(), "pushButton_logOut"), Qt::LeftButton);
        QCOMPARE(m_card->logOutDialog(), dialog);
        QVERIFY(dialog->isVisible());
        dialog->close();
    }

    // In a meeting the card refuses with a toast and no dialog.
    void refusedInMeeting()
    {
        m_env.fixture.logIn(kAccount);
        meetsdkcontrol::setUserState(1);
        m_card->updateUI();
        m_card->show();
        QTest::mouseClick(button(m_card.get(), "pushButton_logOut"), Qt::LeftButton);
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("会议中暂不支持退出登录")));
        QVERIFY(!m_card->logOutDialog());
        QVERIFY(!m_card->isVisible());
        QCOMPARE(dc()->loginStatus(), 1);
    }

    // The English note wraps onto more lines; the Chinese one stays on one.
    void noteByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<int>("minimumHeight");
        QTest::newRow("Chinese") << "zh-CN" << false << 14;
        QTest::newRow("English") << "en-US" << true << 53;
    }
    void noteByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, wraps);
        QFETCH(int, minimumHeight);
        dc()->languageCode = language;
        logOut dialog;
        dc()->languageCode = QStringLiteral("zh-CN");
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("label_3"));
        QCOMPARE(note->wordWrap(), wraps);
        QCOMPARE(note->minimumHeight(), minimumHeight);
    }
};

QTEST_MAIN(TstLogoutDialog)
#include "tst_logoutdialog.moc"
