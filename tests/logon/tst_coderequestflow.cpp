// The code flow of the windows that ask for SMS codes, offscreen against the local HTTPS service, with a
// captcha double that hands over tokens the service issued: how one request ends (sent, refused with the
// service's "msg", network down, captcha closed), when the window's input check runs, the countdown
// giving the button back, a second code refused while it runs, and the captcha going with the flow.
#include "CaptchaDouble.h"
#include "DataCenter.h"
#include "Logon/CodeFields.h"
#include "OneTimeTokens.h"
#include "Services/CodeRequestFlow.h"
#include "SmsLoginEnv.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/widgets/CaptchaFactory.h"
#include "VerificationCodes.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {
const QString kNetCheck = QStringLiteral("/middle/auth/net/check");
const QString kSend = QStringLiteral("/middle/auth/login/verify/send");
const QString kNumber = QStringLiteral("13800000001");
const QString kSentToast = QStringLiteral("验证码已发送，请您注意查收");
const QString kNetworkToast = QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试");
const QString kWrongNumberToast = QStringLiteral("您输入的账号有误，请重新输入!");

// A window that asks for login codes as the SMS-code page does: number, code, the two buttons.
class CodeWindow : public QWidget
{
public:
    CodeWindow(CodeRequestFlow::CheckTime checkTime, const QString& timing, QWidget* captchaParent = nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{number, code, getCode, countdown})
            layout->addWidget(w);
        getCode->setObjectName(QStringLiteral("getCode"));
        flow = new CodeRequestFlow({this, getCode, countdown, code}, captchaParent ? captchaParent : this,
                                   {QStringLiteral("[TEST][CodeWindow]clicked"), QStringLiteral("[TEST][CodeWindow]sent"), timing}, this);
        flow->setInputCheck(checkTime, [this] {
            ++checks;
            return CodeFields::acceptNumber(this, number, false);
        });
        flow->setRequest([this](const QString& token) {
            return CodeRequestFlow::Request{ServiceAddress::api(kSend),
                                            QJsonObject{{QStringLiteral("account"), number->text()}, {QStringLiteral("tokenX"), token}},
                                            QStringLiteral("CODE"), RequestOptions().set(RequestOption::Account, number->text())};
        });
        connect(getCode, &QPushButton::clicked, flow, &CodeRequestFlow::requestCode);
    }

    QLineEdit* number = new QLineEdit(this);
    QLineEdit* code = new QLineEdit(this);
    QPushButton* getCode = new QPushButton(QStringLiteral("获取验证码"), this);
    QPushButton* countdown = new QPushButton(this);
    CodeRequestFlow* flow = nullptr;
    int checks = 0;
};
} // namespace

class TstCodeRequestFlow : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    std::unique_ptr<CodeWindow> m_window;
    QPointer<CaptchaDouble> m_captcha;

    LocalService& service() { return m_service.service; }
    static int netChecksInFlight() { return DataCenter::instance()->requester->pendingCount(); }
    int sendsInFlight() { return m_window->flow->findChild<HttpRequrest*>()->pendingCount(); }

    // A window for this case; its timing lines carry the case's name.
    void open(CodeRequestFlow::CheckTime checkTime = CodeRequestFlow::CheckTime::BeforeNetworkCheck)
    {
        m_window = std::make_unique<CodeWindow>(checkTime, timing());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    static QString timing() { return QStringLiteral("流程测试：") + QString::fromLatin1(QTest::currentDataTag()); }
    static int timingLines(const QString& stage)
    {
        return AppLog::lines().filter(QStringLiteral("use time:%1=====》%2").arg(timing(), stage)).size();
    }

    // Number typed, get-code clicked, until the countdown shows.
    void sendCode(const QString& number = kNumber)
    {
        m_window->number->setText(number);
        QSignalSpy sent(m_window->flow, &CodeRequestFlow::codeSent);
        QTRY_VERIFY(m_window->getCode->isEnabled()); // the double-click guard of the last click
        QTest::mouseClick(m_window->getCode, Qt::LeftButton);
        QVERIFY(sent.wait(TestWaits::kEventMs));
        QVERIFY(m_window->countdown->isVisible());
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        writeLoginInstallation(m_service);
        useCaptchaDoubles(service().captchaTokens(), m_captcha);
    }

    void cleanupTestCase() { CaptchaFactory::setMaker({}); }

    void init()
    {
        ShownToUser::clear();
        service().clearScripts();
        service().clearRequests();
        service().codes().setResendGapMs(0);
    }

    void cleanup()
    {
        if (TipsWidget* box = ShownToUser::openBox())
            ShownToUser::pressButton(box);
        m_window.reset();
        QVERIFY(!m_captcha);
    }

    // One request from click to end: what was sent, what the user saw, the countdown, the timing lines.
    void oneRequest_data()
    {
        QTest::addColumn<bool>("networkDown");
        QTest::addColumn<bool>("solved");      // the captcha solved, else closed by the user
        QTest::addColumn<int>("status");       // scripted answer of the code request; 0: the service's own
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stage");    // the timing line of the answer
        QTest::newRow("sent") << false << true << 0 << QByteArray() << 1 << kSentToast << QString() << QStringLiteral("完成");
        QTest::newRow("refused") << false << true << 400 << QByteArray(R"({"code":"SMS_SEND_TOO_OFTEN","msg":"发送过于频繁"})") << 1
                                 << QString() << QStringLiteral("发送过于频繁") << QStringLiteral("失败");
        // Before login a 402 reaches the flow untold by the request layer: the box shows its text.
        QTest::newRow("refused as risky") << false << true << 402 << QByteArray(R"({"code":"RISK","msg":"账号存在风险"})") << 1
                                          << QString() << QStringLiteral("账号存在风险") << QStringLiteral("失败");
        QTest::newRow("network down") << true << true << 0 << QByteArray() << 0 << kNetworkToast << QString() << QString();
        QTest::newRow("captcha closed") << false << false << 0 << QByteArray() << 0 << QString() << QString() << QString();
    }
    void oneRequest()
    {
        QFETCH(bool, networkDown);
        QFETCH(bool, solved);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, sends);
        QFETCH(QString, toast);
        QFETCH(QString, box);
        QFETCH(QString, stage);
        open();
        if (networkDown)
            service().script(kNetCheck, ScriptedAnswer::dropConnection());
        if (status)
            service().script(kSend, ScriptedAnswer::status(status, answer));
        if (!solved)
            m_captcha->tokenSource = nullptr; // left open until the user closes it
        QSignalSpy sent(m_window->flow, &CodeRequestFlow::codeSent);
        QSignalSpy refused(m_window->flow, &CodeRequestFlow::codeRefused);
        m_window->number->setText(kNumber);
        m_window->code->setText(QStringLiteral("12"));
        QTest::mouseClick(m_window->getCode, Qt::LeftButton);

        if (sends) {
            QTRY_COMPARE_WITH_TIMEOUT(sent.size() + refused.size(), 1, TestWaits::kEventMs);
            const RecordedRequest request = service().requests(kSend).at(0);
            QCOMPARE(request.json().value(QStringLiteral("tokenX")).toString(), m_captcha->tokensGiven.value(0));
            QCOMPARE(request.account, kNumber); // X-Account
            QCOMPARE(refused.size(), box.isEmpty() ? 0 : 1);
            if (!box.isEmpty())
                QCOMPARE(refused.at(0).at(0).toString(), box);
        } else if (networkDown) {
            QTRY_VERIFY_WITH_TIMEOUT(ShownToUser::toasts().contains(toast), TestWaits::kEventMs);
            QCOMPARE(m_captcha->starts, 0);
            QCOMPARE(m_window->code->text(), QStringLiteral("12")); // kept: no code is coming
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_captcha->starts, 1, TestWaits::kEventMs);
            QCOMPARE(m_window->code->text(), QString()); // cleared for the code to come
            m_captcha->cancel();
            QCOMPARE(QApplication::focusWidget(), m_window->code);
            QCOMPARE(sendsInFlight(), 0); // a send would be under way now
        }

        QCOMPARE(service().requestCount(kSend), sends);
        QCOMPARE(service().requestCount(kNetCheck), 1);
        if (!toast.isEmpty())
            QVERIFY(ShownToUser::toasts().contains(toast));
        const bool counting = stage == QStringLiteral("完成");
        QCOMPARE(ShownToUser::toasts().contains(kSentToast), counting);
        QCOMPARE(ShownToUser::openBoxTitle(), box);
        QCOMPARE(m_window->flow->counting(), counting);
        QCOMPARE(m_window->countdown->isVisible(), counting);
        QCOMPARE(m_window->getCode->isVisible(), !counting);
        if (sends) {
            QCOMPARE(m_window->code->text(), QString()); // cleared for the code to come, or after the refusal
            QCOMPARE(m_window->focusWidget(), m_window->code);
        }
        QCOMPARE(timingLines(QStringLiteral("开始")), sends);
        if (!stage.isEmpty())
            QCOMPARE(timingLines(stage), 1);
    }

    // The login page checks the number before the network check, registration after it: there the
    // network toast comes first, whatever the number.
    void inputCheckTime_data()
    {
        QTest::addColumn<bool>("afterNetworkCheck");
        QTest::addColumn<bool>("networkDown");
        QTest::addColumn<int>("netChecks");
        QTest::addColumn<QString>("toast");
        QTest::newRow("before, no network check") << false << false << 0 << kWrongNumberToast;
        QTest::newRow("after, network down") << true << true << 1 << kNetworkToast;
        QTest::newRow("after, network up") << true << false << 1 << kWrongNumberToast;
    }
    void inputCheckTime()
    {
        QFETCH(bool, afterNetworkCheck);
        QFETCH(bool, networkDown);
        QFETCH(int, netChecks);
        QFETCH(QString, toast);
        open(afterNetworkCheck ? CodeRequestFlow::CheckTime::AfterNetworkCheck : CodeRequestFlow::CheckTime::BeforeNetworkCheck);
        if (networkDown)
            service().script(kNetCheck, ScriptedAnswer::dropConnection());
        m_window->number->setText(QStringLiteral("12345678901"));
        QTest::mouseClick(m_window->getCode, Qt::LeftButton);
        if (!netChecks)
            QCOMPARE(netChecksInFlight(), 0); // a check would be under way now
        QTRY_VERIFY_WITH_TIMEOUT(ShownToUser::toasts().contains(toast), TestWaits::kEventMs);
        QCOMPARE(ShownToUser::toasts().contains(kWrongNumberToast), !networkDown);
        QCOMPARE(m_window->checks, networkDown ? 0 : 1);
        QCOMPARE(service().requestCount(kNetCheck), netChecks);
        QCOMPARE(m_captcha->starts, 0);
        QCOMPARE(service().requestCount(kSend), 0);
    }

    // At the end of the countdown the button reads "重新发送"; the next code counts from 59 again.
    void countdownGivesTheButtonBack()
    {
        open();
        sendCode();
        QCOMPARE(m_window->countdown->text(), QStringLiteral("重新发送(59s)"));
        QVERIFY(m_window->flow->countdownTimer()->isActive());
        QCOMPARE(m_window->flow->countdownTimer()->interval(), 1000);
        m_window->flow->countdownTimer()->stop(); // the ticks are driven from here
        for (int shown = 58; shown >= 0; --shown) {
            QVERIFY(m_window->flow->counting());
            m_window->flow->tick();
            QCOMPARE(m_window->countdown->text(), QStringLiteral("重新发送(%1s)").arg(shown));
        }
        QVERIFY(!m_window->flow->counting());
        QVERIFY(!m_window->countdown->isVisible());
        QVERIFY(m_window->getCode->isVisible());
        QCOMPARE(m_window->getCode->text(), QStringLiteral("重新发送"));

        sendCode();
        QCOMPARE(m_window->countdown->text(), QStringLiteral("重新发送(59s)"));
        QCOMPARE(m_window->getCode->text(), QStringLiteral("获取验证码"));
        QCOMPARE(service().requestCount(kSend), 2);
        QCOMPARE(m_captcha->starts, 2);
    }

    // A second code asked for while the countdown runs is refused by the service with its text; the
    // countdown goes on where it was. After a reset the button reads "获取验证码" again.
    void secondRequestDuringCountdown()
    {
        service().codes().setResendGapMs(60 * 1000);
        open();
        sendCode(QStringLiteral("13700000005")); // a number without codes of the cases before
        m_window->flow->countdownTimer()->stop(); // the ticks are driven from here
        m_window->flow->tick();
        QSignalSpy refused(m_window->flow, &CodeRequestFlow::codeRefused);
        m_window->code->setText(QStringLiteral("12"));
        m_window->flow->requestCode();
        QVERIFY(refused.wait(TestWaits::kEventMs));
        QVERIFY2(refused.at(0).at(0).toString().startsWith(QStringLiteral("验证码发送过于频繁")),
                 qPrintable(refused.at(0).at(0).toString()));
        QCOMPARE(ShownToUser::openBoxTitle(), refused.at(0).at(0).toString());
        QCOMPARE(service().requestCount(kSend), 2);
        QCOMPARE(m_captcha->starts, 2);
        QCOMPARE(m_window->code->text(), QString());
        QVERIFY(m_window->flow->counting());
        QVERIFY(m_window->countdown->isVisible());
        QVERIFY(!m_window->getCode->isVisible());
        m_window->flow->tick();
        QCOMPARE(m_window->countdown->text(), QStringLiteral("重新发送(57s)"));

        m_window->flow->reset();
        QVERIFY(!m_window->flow->counting());
        QVERIFY(m_window->getCode->isVisible());
        QVERIFY(!m_window->countdown->isVisible());
        QCOMPARE(m_window->getCode->text(), QStringLiteral("获取验证码"));
    }

    // A captcha shown over another window goes with the window that asked for it.
    void captchaGoesWithTheFlow()
    {
        QWidget other;
        m_window = std::make_unique<CodeWindow>(CodeRequestFlow::CheckTime::BeforeNetworkCheck, timing(), &other);
        QVERIFY(m_captcha);
        QCOMPARE(m_captcha->parent(), &other);
        QCOMPARE(m_window->flow->captcha(), m_captcha.data());
        m_window.reset();
        QVERIFY(!m_captcha);
    }
};

QTEST_MAIN(TstCodeRequestFlow)
#include "tst_coderequestflow.moc"
