// The QR-code login page offscreen against the local HTTPS service: the drawn code read back by zbarimg,
// the overlay's states, the completion of the login down to the session state, expiry, refresh, cancel,
// one status poll at a time, failed polls and reloads, a second start while one is pending, clicks
// through the overlay, and answers that must be dropped (a user logged in, a code no longer shown).
#include "ConfigFile.h"
#include "DataCenter.h"
#include "IM/ImSDK.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LoginQRCode.h"
#include "Logon/LoginQRCodeDialog.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "MeetEngineStandIn.h"
#include "MeetSdkAgentControl.h"
#include "QrCodes.h"
#include "RequestTestService.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/QBkgLabel.h"
#include "translation/translateText.h"
#include "V2TIMControl.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kGetCode = QStringLiteral("/middle/auth/v2/qr/scan/getQrCode");
const QString kStatus = QStringLiteral("/middle/auth/v2/qr/scan/getQrStatus");

QJsonObject statusAnswer(const QString& status) { return {{QStringLiteral("qrStatus"), status}}; }
}

class TstLoginQRCode : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    MainWindow* m_window = nullptr;
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_host;
    LoginQRCode* m_page = nullptr;
    LoginInfoBean m_idle;

    DataCenter* dc() { return DataCenter::instance(); }
    LocalService& service() { return m_service.service; }
    LoginQRCodeDialog* overlay() { return m_page->findChild<LoginQRCodeDialog*>(); }
    QBkgLabel* codeLabel() { return m_page->findChild<QBkgLabel*>(QStringLiteral("label_qrcode")); }
    QPushButton* overlayButton() { return overlay()->findChild<QPushButton*>(QStringLiteral("btn")); }
    QString overlayText(const char* name) { return overlay()->findChild<QLabel*>(QLatin1String(name))->text(); }
    int polls() { return service().requestCount(kStatus); }
    // Waits until every request of the page has its answer (or has been given up).
    bool pageAnswered()
    {
        HttpRequrest* requester = m_page->findChild<HttpRequrest*>();
        return requester && QTest::qWaitFor([requester] { return requester->pendingCount() == 0; }, TestWaits::kEventMs);
    }

    QString decodeLabel()
    {
        const QString path = m_dir.filePath(QStringLiteral("qr.png"));
        if (!codeLabel()->grab().toImage().save(path))
            return QStringLiteral("<not saved>");
        QByteArray out;
        QByteArray err;
        if (TestEnv::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path}, &out, &err) != 0)
            return QStringLiteral("<zbarimg: %1>").arg(QString::fromUtf8(err));
        return QString::fromUtf8(out).trimmed();
    }

    // Starts the page and waits for the code on screen; returns it.
    QString open()
    {
        m_page->showQRCode();
        if (!QTest::qWaitFor([this] { return m_page->isVisible() && !m_page->currentCode().isEmpty(); }, TestWaits::kEventMs))
            return QString();
        return m_page->currentCode();
    }

    void resetSession()
    {
        dc()->stopHeartbeat();
        dc()->setLoginStatus(0);
        dc()->logoutInProgress = 1;
        dc()->userInfo = &m_idle;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        m_window = new MainWindow;
    }

    void cleanupTestCase()
    {
        resetSession();
        ImSDK::instance()->logout();
        v2timWaitIdle(5000);
        delete m_window;
    }

    void init()
    {
        resetSession();
        dc()->languageCode = QStringLiteral("zh-CN");
        service().clearScripts();
        service().clearRequests();
        service().qrCodes().setLifetimeMs(120 * 1000);
        ShownToUser::clear();
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        m_host = std::make_unique<QWidget>();
        m_host->resize(388, 640);
        m_page = new LoginQRCode(m_host.get());
        m_page->resize(388, 640);
        m_page->hide();
        m_host->show();
    }

    void cleanup()
    {
        m_host.reset();
        QTRY_COMPARE_WITH_TIMEOUT(dc()->requester->pendingCount(), 0, TestWaits::kEventMs);
    }

    // The code drawn is exactly the one the service issued, with the logo in the middle; polls name it.
    void codeIsDrawnAndPolled()
    {
        const QString code = open();
        QVERIFY(!code.isEmpty());
        QCOMPARE(service().qrCodes().last(), code);
        QTRY_COMPARE_WITH_TIMEOUT(decodeLabel(), code, TestWaits::kEventMs);
        const QImage image = codeLabel()->grab().toImage();
        QCOMPARE(image.size(), QSize(200, 200));
        QCOMPARE(QColor(image.pixel(100, 100)), QColor(8, 148, 247)); // the logo's blue, at (73, 73) + 27
        QCOMPARE(codeLabel()->imageRect(), QRect(10, 10, 180, 180));
        QTRY_VERIFY_WITH_TIMEOUT(polls() >= 1, TestWaits::kEventMs);
        QCOMPARE(service().requests(kStatus).first().json().value(QStringLiteral("qrCode")).toString(), code);
        QVERIFY(m_page->isPolling());
        QVERIFY(!overlay()->isVisible());
    }

    void scanShowsTheScannedState_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("top");
        QTest::newRow("Chinese") << QStringLiteral("zh-CN") << 250;
        QTest::newRow("English") << QStringLiteral("en-US") << 270;
    }
    void scanShowsTheScannedState()
    {
        QFETCH(QString, language);
        QFETCH(int, top);
        dc()->languageCode = language;
        QVERIFY(!open().isEmpty());
        QVERIFY(service().qrCodes().scan(QStringLiteral("last")));
        QTRY_VERIFY_WITH_TIMEOUT(overlay()->isVisible(), TestWaits::kEventMs);
        QCOMPARE(overlay()->layout()->contentsMargins(), QMargins(0, top, 0, 187));
        QCOMPARE(overlayText("label_title"), translateText(QStringLiteral("扫码成功")));
        QCOMPARE(overlayText("label_subtitle"), translateText(QStringLiteral("请在移动端点击确认登录")));
        QVERIFY(!overlayButton()->isEnabled());
        QVERIFY(overlayButton()->styleSheet().contains(QLatin1String(":/res/login/qrcode/confirm.png")));
        // Polling goes on; the panel lies over the code.
        QVERIFY(m_page->isPolling());
        QCOMPARE(overlay()->findChild<QWidget*>(QStringLiteral("widget"))->mapTo(m_page, QPoint()).x(),
                 codeLabel()->mapTo(m_page, QPoint()).x());
    }

    // The whole QR login on the real main window: the confirming account's record and token are the
    // session's, the stored keys, the home page, later requests under the new token, the stand-in logins.
    void confirmationLogsIn()
    {
        ConfigFile* config = ConfigFile::instance();
        config->setValue(QStringLiteral("General/login_name"), QStringLiteral("13800000001"));
        config->setValue(QStringLiteral("General/lodin_password"), QStringLiteral("kept"));
        meetsdkcontrol::reset();
        ImSDK::instance()->logout();
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        v2timClearRecordedCalls();
        v2timScript("Login", V2TIMScriptedResult{});
        QSignalSpy success(m_page, &LoginQRCode::loginSuccess);

        const QString code = open();
        QVERIFY(!code.isEmpty());
        QVERIFY(service().runConsoleLine(QStringLiteral("qr-scan last")).contains(code));
        QVERIFY(service().runConsoleLine(QStringLiteral("qr-confirm last 13900000002")).contains(code));
        QTRY_COMPARE_WITH_TIMEOUT(success.size(), 1, TestWaits::kEventMs);
        QVERIFY(!m_page->isVisible());
        QVERIFY(!m_page->isPolling());
        QVERIFY(m_page->currentCode().isEmpty());

        LoginInfoBean* user = dc()->userInfo;
        QVERIFY(user && user != &m_idle);
        QCOMPARE(user->account, QStringLiteral("13900000002"));
        QVERIFY(service().data().isValidToken(user->accessToken));
        QCOMPARE(service().data().accountOfToken(user->accessToken), QStringLiteral("13900000002"));
        QCOMPARE(dc()->loginStatus(), 1);
        QCOMPARE(config->value(QStringLiteral("General/login_name")), QStringLiteral("13900000002"));
        QCOMPARE(config->value(QStringLiteral("General/lodin_password")), QStringLiteral("kept"));
        const QJsonObject stored = QJsonDocument::fromJson(dc()->getLoginInfoFromFile().toUtf8()).object();
        QCOMPARE(stored.value(QStringLiteral("account")).toString(), QStringLiteral("13900000002"));
        QCOMPARE(stored.value(QStringLiteral("accessToken")).toString(), user->accessToken);

        auto* stack = m_window->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(m_window->homePage()));
        // The session's own requests go out under the new token.
        QTRY_VERIFY_WITH_TIMEOUT(service().requestCount(QStringLiteral("/middle/auth/login/assist")) >= 1, TestWaits::kEventMs);
        QCOMPARE(service().requests(QStringLiteral("/middle/auth/login/assist")).first().bearerToken(), user->accessToken);
        // The engine and the IM channel logged in with the new record.
        QTRY_COMPARE_WITH_TIMEOUT(int(meetsdkcontrol::calls("Login").size()), 1, TestWaits::kEventMs);
        QTRY_VERIFY_WITH_TIMEOUT(!v2timRecordedCalls().empty(), TestWaits::kEventMs);
        bool imLogin = false;
        for (const V2TIMRecordedCall& call : v2timRecordedCalls())
            imLogin = imLogin || (call.function == "Login" && !call.arguments.empty()
                                  && QString::fromStdString(call.arguments.front()) == user->userId);
        QVERIFY(imLogin);
        // The code is gone at the service, and no poll follows.
        const int after = polls();
        QTest::qWait(2500);
        QCOMPARE(polls(), after);
        // No access token in the decrypted log.
        const QStringList lines = AppLog::lines();
        QVERIFY(!lines.isEmpty());
        for (const QString& line : lines)
            QVERIFY2(!line.contains(user->accessToken), qPrintable(line));
        QVERIFY(AppLog::count(QStringLiteral("use time:扫码登录：登录接口请求=====》完成")) >= 1);
        // Nor the code, which stands for that token until it is used: the answer that issued it and every
        // poll that named it are logged with it masked.
        QVERIFY(lines.filter(QStringLiteral("getQrStatus")).size() >= 2);
        QVERIFY(lines.filter(QRegularExpression(QStringLiteral("\"qrCode\": ?\"\\*{6}\""))).size() >= 2);
        const QStringList leaks = lines.filter(code);
        QVERIFY2(leaks.isEmpty(), qPrintable(QStringLiteral("%1 lines, e.g. %2").arg(leaks.size()).arg(leaks.value(0))));
    }

    // Expired: no more polls; the refresh button brings a new code, drawn and polled in turn.
    void expiryThenRefresh()
    {
        const QString first = open();
        QVERIFY(!first.isEmpty());
        QVERIFY(service().qrCodes().expire(first));
        QTRY_VERIFY_WITH_TIMEOUT(overlay()->isVisible(), TestWaits::kEventMs);
        QCOMPARE(overlayText("label_title"), translateText(QStringLiteral("二维码失效")));
        QCOMPARE(overlayText("label_subtitle"), translateText(QStringLiteral("请点击刷新二维码")));
        QVERIFY(overlayButton()->isEnabled());
        QVERIFY(!m_page->isPolling());
        const int count = polls();
        QTest::qWait(2600);
        QCOMPARE(polls(), count);

        QTest::mouseClick(overlayButton(), Qt::LeftButton);
        QVERIFY(!overlay()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->currentCode().isEmpty(), TestWaits::kEventMs);
        const QString second = m_page->currentCode();
        QVERIFY(second != first);
        QCOMPARE(service().qrCodes().last(), second);
        QTRY_COMPARE_WITH_TIMEOUT(decodeLabel(), second, TestWaits::kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(polls(), count + 1, TestWaits::kEventMs);
        QCOMPARE(service().requests(kStatus).last().json().value(QStringLiteral("qrCode")).toString(), second);
    }

    void cancelOnThePhoneCloses()
    {
        QVERIFY(!open().isEmpty());
        QVERIFY(service().qrCodes().cancel(QStringLiteral("last")));
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->isVisible(), TestWaits::kEventMs);
        QVERIFY(!m_page->isPolling());
        QVERIFY(m_page->currentCode().isEmpty());
    }

    // With a slow service the ticks wait for the answer: never two polls in flight.
    void onePollInFlight()
    {
        service().scriptPersistent(kStatus, ScriptedAnswer::ok(statusAnswer(QStringLiteral("WAIT_SCAN"))).delayed(5000));
        QVERIFY(!open().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(polls() >= 2, TestWaits::kEventMs);
        const QList<RecordedRequest> sent = service().requests(kStatus);
        for (int i = 1; i < sent.size(); ++i)
            QVERIFY2(sent.at(i).receivedAtMs - sent.at(i - 1).receivedAtMs >= 4900,
                     qPrintable(QString::number(sent.at(i).receivedAtMs - sent.at(i - 1).receivedAtMs)));
        service().clearScripts();
    }

    // A failed poll fetches a new code; a reload that fails on the network shows the expired state.
    void failuresOfPollAndReload()
    {
        const QString first = open();
        QVERIFY(!first.isEmpty());
        service().script(kStatus, ScriptedAnswer::error(400, 400, QStringLiteral("busy")));
        QTRY_VERIFY_WITH_TIMEOUT(service().requestCount(kGetCode) == 2 && !m_page->currentCode().isEmpty()
                                     && m_page->currentCode() != first, TestWaits::kEventMs);
        QVERIFY(!overlay()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(decodeLabel(), m_page->currentCode(), TestWaits::kEventMs);

        service().script(kStatus, ScriptedAnswer::dropConnection());
        service().script(kGetCode, ScriptedAnswer::dropConnection());
        QTRY_VERIFY_WITH_TIMEOUT(overlay()->isVisible(), TestWaits::kEventMs);
        QVERIFY(overlayButton()->isEnabled());
        QCOMPARE(overlayText("label_title"), translateText(QStringLiteral("二维码失效")));
        QVERIFY(codeLabel()->qrContent().isEmpty());
        QVERIFY(m_page->currentCode().isEmpty());
        QVERIFY(!m_page->isPolling());
        QVERIFY(m_page->isVisible());
        // The refresh button works from there.
        QTest::mouseClick(overlayButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->currentCode().isEmpty(), TestWaits::kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(decodeLabel(), m_page->currentCode(), TestWaits::kEventMs);
    }

    // A reload that the service refuses with a message: the box, and the page closes.
    void reloadRefusedByTheService()
    {
        QVERIFY(!open().isEmpty());
        service().script(kStatus, ScriptedAnswer::error(400, 400, QStringLiteral("busy")));
        service().script(kGetCode, ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("QR_BUSY")},
                                                                    {QStringLiteral("msg"), QStringLiteral("服务繁忙")}}, 400));
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->isVisible(), TestWaits::kEventMs);
        QCOMPARE(ShownToUser::openBoxTitle(), QStringLiteral("服务繁忙"));
        QVERIFY(!m_page->isPolling());
        QVERIFY(codeLabel()->qrContent().isEmpty());
    }

    // Closing the page while a new code is on its way: the code is not taken up nor polled.
    void reloadAnsweredAfterClose()
    {
        QVERIFY(!open().isEmpty());
        service().script(kGetCode, ScriptedAnswer::ok({{QStringLiteral("qrCode"), QStringLiteral("late-code")}}).delayed(1000));
        m_page->reloadQRCode();
        QTest::mouseClick(m_page->findChild<QPushButton*>(QStringLiteral("btn_close")), Qt::LeftButton);
        QVERIFY(pageAnswered()); // the late code has come, and a poll sent before the close has reached the service
        const int count = polls();
        QTest::qWait(2500); // a tick of the poll timer
        QVERIFY(!m_page->isVisible());
        QVERIFY(m_page->currentCode().isEmpty());
        QVERIFY(!m_page->isPolling());
        QCOMPARE(polls(), count);
    }

    void secondStartWhilePendingSendsNothing()
    {
        service().script(kGetCode, ScriptedAnswer::ok({{QStringLiteral("qrCode"), QStringLiteral("slow-code")}}).delayed(1500));
        m_page->showQRCode();
        m_page->showQRCode();
        QVERIFY(!m_page->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_page->isVisible(), TestWaits::kEventMs);
        QCOMPARE(m_page->currentCode(), QStringLiteral("slow-code"));
        QTest::qWait(300);
        QCOMPARE(service().requestCount(kGetCode), 1);
    }

    // The overlay passes clicks on its transparent parts to the page: its close button closes it.
    void clickThroughTheOverlayCloses()
    {
        QVERIFY(!open().isEmpty());
        overlay()->setScanState(0);
        overlay()->show();
        overlay()->raise();
        auto* close = m_page->findChild<QPushButton*>(QStringLiteral("btn_close"));
        const QPoint onClose = close->mapTo(m_page, close->rect().center());
        QCOMPARE(m_page->childAt(onClose), static_cast<QWidget*>(overlay()));
        QTest::mouseClick(overlay(), Qt::LeftButton, Qt::NoModifier, overlay()->mapFrom(m_page, onClose));
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->isVisible(), TestWaits::kEventMs);
        QVERIFY(!m_page->isPolling());
        QVERIFY(!overlay()->isVisible());
    }

    // Status answers in flight when a user logs in are dropped, whatever they say.
    void answersWhileLoggedInAreDropped_data()
    {
        QTest::addColumn<QString>("status");
        for (const char* s : {"WAIT_LOGIN", "SCAN_EXPIRED", "CANCEL_LOGIN", "SUCCEED_LOGIN"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void answersWhileLoggedInAreDropped()
    {
        QFETCH(QString, status);
        QJsonObject answer = statusAnswer(status);
        answer.insert(QStringLiteral("loginUserDo"), service().data().loginAnswer(QStringLiteral("13900000002")));
        // Slow enough to be still out when the login comes, however busy the machine.
        service().script(kStatus, ScriptedAnswer::ok(answer).delayed(3000));
        QSignalSpy success(m_page, &LoginQRCode::loginSuccess);
        const QString code = open();
        QTRY_COMPARE_WITH_TIMEOUT(polls(), 1, TestWaits::kEventMs);
        dc()->setLoginStatus(1);
        QVERIFY(pageAnswered());
        QTest::qWait(2500); // a tick of the poll timer
        QVERIFY(m_page->isVisible());
        QVERIFY(!overlay()->isVisible());
        QCOMPARE(m_page->currentCode(), code);
        QVERIFY(m_page->isPolling());
        QCOMPARE(success.size(), 0);
        QCOMPARE(dc()->userInfo, &m_idle);
        // Nor does it poll while a user is logged in.
        QCOMPARE(polls(), 1);
    }

    // Answers for a code no longer on screen are dropped; the confirmation of the code shown last
    // still logs in after the page was closed.
    void answersForOtherCodes()
    {
        service().script(kStatus, ScriptedAnswer::ok(statusAnswer(QStringLiteral("WAIT_LOGIN"))).delayed(1500));
        const QString first = open();
        QTRY_COMPARE_WITH_TIMEOUT(polls(), 1, TestWaits::kEventMs);
        m_page->reloadQRCode();
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->currentCode().isEmpty(), TestWaits::kEventMs);
        QVERIFY(pageAnswered()); // the first code's answer has come
        QVERIFY(!overlay()->isVisible());
        QVERIFY(m_page->currentCode() != first);

        QJsonObject answer = statusAnswer(QStringLiteral("SUCCEED_LOGIN"));
        answer.insert(QStringLiteral("loginUserDo"), service().data().loginAnswer(QStringLiteral("13800000001")));
        service().script(kStatus, ScriptedAnswer::ok(answer).delayed(1500));
        QSignalSpy success(m_page, &LoginQRCode::loginSuccess);
        const int count = polls();
        QTRY_COMPARE_WITH_TIMEOUT(polls(), count + 1, TestWaits::kEventMs);
        QTest::mouseClick(m_page->findChild<QPushButton*>(QStringLiteral("btn_close")), Qt::LeftButton);
        QVERIFY(!m_page->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(success.size(), 1, TestWaits::kEventMs);
        QCOMPARE(dc()->userInfo->account, QStringLiteral("13800000001"));
        QCOMPARE(dc()->loginStatus(), 1);
        QVERIFY(!m_page->isVisible());
    }
};

QTEST_MAIN(TstLoginQRCode)
#include "tst_loginqrcode.moc"
