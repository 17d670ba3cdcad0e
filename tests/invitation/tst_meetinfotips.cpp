// The clipboard invitation prompt on the real home page (offscreen, the in-process clipboard): when a
// copy is looked at and when not, the brief request as the local service receives it, the card, the
// join hand-over to DataCenter, busy, time-out and superseded answers, and that no copied text reaches
// the log.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "MeetEngineStandIn.h"
#include "RequestTestService.h"
#include "SeedData.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/widgets/TwoLineLabel.h"
#include "Video/MeetInfoTips.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QString kBrief = QStringLiteral("/middle/meeting/brief");
const QString kSecretPassword = QStringLiteral("Pw7731x");
const QString kSecretRandom = QStringLiteral("Rq88zT");
} // namespace

class TstMeetInfoTips : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    std::unique_ptr<MainWindow> m_main;
    QPointer<MeetInfoTips> m_tips;

    DataCenter* dc() { return DataCenter::instance(); }
    LocalService& service() { return m_service.service; }
    QString origin() const { return m_service.service.baseUrl(); }
    QLabel* label(const char* name) { return m_tips->findChild<QLabel*>(QLatin1String(name)); }
    QPushButton* button(const char* name) { return m_tips->findChild<QPushButton*>(QLatin1String(name)); }
    QTimer* timer(const char* name) { return m_tips->findChild<QTimer*>(QLatin1String(name)); }

    // A copy made in another application: none of the client's windows is active.
    void copy(const QString& text)
    {
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(nullptr);
        QGuiApplication::clipboard()->setText(text);
    }

    // Waits until no brief request is out and the service has seen `count` of them.
    bool settled(int count)
    {
        return QTest::qWaitFor([&] { return !m_tips->isWaitingForBrief() && service().requestCount(kBrief) == count; }, TestWaits::kEventMs)
            && service().requestCount(kBrief) == count;
    }

    // Lines the prompt itself wrote with exactly this text.
    static int promptLines(const QString& text)
    {
        const QRegularExpression own(QStringLiteral("MeetInfoTips\\.cpp:\\d+\\] ?%1\\s*$").arg(QRegularExpression::escape(text)));
        return AppLog::lines().filter(own).size();
    }

    QJsonObject briefBody(int index = 0) { return service().requests(kBrief).value(index).json(); }

    // Lets the poll that looks at the clipboard after a login run twice (or come to rest, when no look is
    // owed), then tells whether the brief requests are still `count`: nothing sent and nothing on the way.
    bool pollTwiceSent(int count)
    {
        QTimer* poll = timer("pollTimer");
        QSignalSpy polls(poll, &QTimer::timeout);
        return QTest::qWaitFor([&] { return polls.count() >= 2 || !poll->isActive(); }, TestWaits::kEventMs)
            && !m_tips->isWaitingForBrief() && service().requestCount(kBrief) == count;
    }

    void logIn()
    {
        dc()->setLoginStatus(1);
        dc()->clipboardWatch = true;
    }

    // The part of a logout the prompt sees.
    void logOut()
    {
        dc()->setLoginStatus(2);
        dc()->clipboardWatch = false;
        emit dc()->logoutClosePopWindow();
    }

    // Shows the card of a seeded meeting copied as `text`.
    bool showCardOf(const QString& text)
    {
        copy(text);
        return QTest::qWaitFor([&] { return m_tips->isVisible(); }, TestWaits::kEventMs);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        dc()->userInfo = &m_user;
        dc()->setLoginStatus(1);
        ConfigFile::instance()->setValue(QStringLiteral("version"), QStringLiteral("2.4.2"));
        // The prompt's part ends with the call-up fields and the signal; the join they start is the
        // controller's, which would consume the fields and enter a meeting.
        QObject::disconnect(dc(), &DataCenter::outsideMeetingStart, JoinMeetingDlgHandler::instance(), nullptr);
        m_main = std::make_unique<MainWindow>(nullptr, nullptr, [] {});
        // Copied before the home page comes up.
        copy(QStringLiteral("123 456 789"));
        m_main->switchToHome(false);
        m_tips = m_main->homePage()->meetInfoTips();
        QVERIFY(m_tips);
        QVERIFY(m_main->clipboardReadAllowed);
    }

    void cleanupTestCase()
    {
        dc()->userInfo = nullptr;
        m_main.reset();
    }

    void init()
    {
        QVERIFY(m_tips);
        QVERIFY(!m_tips->isWaitingForBrief());
        m_tips->hide();
        service().clearRequests();
        service().clearScripts();
        logIn();
        dc()->forcedUpdate = false;
        dc()->languageCode = QStringLiteral("zh-CN");
        dc()->outsideMeetingId.clear();
        dc()->outsideMeetingPassword.clear();
        dc()->outsideMeetingRandom.clear();
        m_main->clipboardReadAllowed = true;
        meetsdkcontrol::setUserState(0);
        ConfigFile::instance()->setValue(QStringLiteral("General/board_text"), QStringLiteral("true"));
    }

    // Runs first: what lay on the clipboard at login is looked at once, and after a later login only
    // when a copy came while nobody was logged in.
    void onceAfterLogin()
    {
        QVERIFY(settled(1));
        QCOMPARE(briefBody(), QJsonObject({{"conferenceId", "123456789"}, {"password", ""}}));
        // The look taken, nothing is left for the poll: it no longer wakes the program every second.
        QTRY_VERIFY(!timer("pollTimer")->isActive());
        QVERIFY(pollTwiceSent(1));

        logOut();
        logIn();
        QVERIFY(pollTwiceSent(1));

        logOut();
        const int notices = AppLog::count(QStringLiteral("Clipboard notify coming!"));
        copy(QStringLiteral("555 666"));
        QTRY_COMPARE(AppLog::count(QStringLiteral("Clipboard notify coming!")), notices + 1);
        QTest::qWait(300);
        QCOMPARE(service().requestCount(kBrief), 1);
        // The main window hidden to the tray: the look waits for it.
        m_main->hide();
        logIn();
        QVERIFY(timer("pollTimer")->isActive());
        QVERIFY(pollTwiceSent(1));
        m_main->show();
        QVERIFY(settled(2));
        QCOMPARE(briefBody(1).value("conferenceId").toString(), QStringLiteral("555666"));
        QTRY_VERIFY(!timer("pollTimer")->isActive());
        QVERIFY(pollTwiceSent(2));
    }

    void ignoredCopies_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("logLine");

        const QString number = QStringLiteral("123456789");
        QTest::newRow("looked at") << "" << number << true << "";
        QTest::newRow("only white space") << "" << " \r\n\t" << false << "";
        QTest::newRow("own window active") << "active" << number << false << "";
        QTest::newRow("card shown") << "shown" << number << false << "";
        QTest::newRow("main window's switch off") << "switch" << number << false << "Clipboard no privilege!";
        QTest::newRow("in a meeting") << "meeting" << number << false << "";
        QTest::newRow("home page not shown") << "home" << number << false << "";
        QTest::newRow("forced update") << "update" << number << false << "";
        QTest::newRow("settings switch false") << "false" << number << false << "未开启剪贴板开关";
        QTest::newRow("settings switch other text") << "TRUE" << number << false << "未开启剪贴板开关";
        QTest::newRow("settings switch missing") << "missing" << number << true << "";
        QTest::newRow("seminar invitation") << "" << "Tessaly：55\r\n会议密码（观众）：1" << false << "存在研讨会标识";
        QTest::newRow("no number") << "" << "hello" << false << "不包含会议号";
        QTest::newRow("empty number") << "" << "Tessaly： " << false << "会议号为空";
    }

    void ignoredCopies()
    {
        QFETCH(QString, condition);
        QFETCH(QString, text);
        QFETCH(bool, sent);
        QFETCH(QString, logLine);
        ConfigFile* config = ConfigFile::instance();
        if (condition == QLatin1String("shown"))
            m_tips->show();
        else if (condition == QLatin1String("switch"))
            m_main->clipboardReadAllowed = false;
        else if (condition == QLatin1String("meeting"))
            meetsdkcontrol::setUserState(1);
        else if (condition == QLatin1String("home"))
            dc()->clipboardWatch = false;
        else if (condition == QLatin1String("update"))
            dc()->forcedUpdate = true;
        else if (condition == QLatin1String("false") || condition == QLatin1String("TRUE"))
            config->setValue(QStringLiteral("General/board_text"), condition);
        else if (condition == QLatin1String("missing"))
            config->setValue(QStringLiteral("General/board_text"), QString());
        const int logged = logLine.isEmpty() ? 0 : promptLines(logLine);

        if (condition == QLatin1String("active")) {
            QCoreApplication::processEvents();
            QApplication::setActiveWindow(m_main.get());
            QGuiApplication::clipboard()->setText(text);
        } else {
            copy(text);
        }
        QCOMPARE(m_tips->isWaitingForBrief(), sent);
        QVERIFY(settled(sent ? 1 : 0));
        if (!logLine.isEmpty())
            QCOMPARE(promptLines(logLine), logged + 1);
        if (condition == QLatin1String("missing"))
            QCOMPARE(config->value(QStringLiteral("General/board_text")), QStringLiteral("true"));
        if (condition == QLatin1String("false") || condition == QLatin1String("TRUE"))
            QCOMPARE(config->value(QStringLiteral("General/board_text")), condition);
        QCOMPARE(m_tips->isVisible(), condition == QLatin1String("shown"));
    }

    void briefRequest_data()
    {
        QTest::addColumn<QString>("text"); // "ORIGIN" stands for the local service
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::newRow("bare number") << "123 456 789" << "123456789" << "";
        QTest::newRow("share link with random") << "ORIGIN/share/96789012?xlocation=x&random=" + kSecretRandom << "96789012"
                                                << kSecretRandom;
        QTest::newRow("random preferred to the password")
            << "会议密码：" + kSecretPassword + "\r\n参会链接：ORIGIN/share/96789012?random=" + kSecretRandom << "96789012"
            << kSecretRandom;
        QTest::newRow("empty random, password line") << "会议密码：" + kSecretPassword + "\r\n参会链接：ORIGIN/share/92345678?random="
                                                     << "92345678" << kSecretPassword;
        QTest::newRow("number line kept as written") << "Tessaly：９\r\nTessaly：00 7" << "007" << "";
    }

    // The brief request as the service reads it, and none of the copied secrets in the log.
    void briefRequest()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QFETCH(QString, password);
        copy(text.replace(QStringLiteral("ORIGIN"), origin()));
        QVERIFY(settled(1));
        const RecordedRequest r = service().requests(kBrief).first();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QVERIFY(r.enciphered);
        QCOMPARE(r.json(), QJsonObject({{"conferenceId", number}, {"password", password}}));
        QVERIFY(m_tips->isVisible() == !service().data().meeting(number).isEmpty());
        const QStringList lines = AppLog::lines();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(AppLog::leaks(lines, kSecretPassword), QStringList());
        QCOMPARE(AppLog::leaks(lines, kSecretRandom), QStringList());
    }

    void cardTime_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("shown");
        QTest::newRow("chinese") << "zh-CN" << "2024-07-14 17:30" << "07月14日 17:30";
        QTest::newRow("english") << "en-US" << "2024-07-14 17:30" << "07.14 17:30";
        QTest::newRow("empty") << "zh-CN" << "" << "";
        QTest::newRow("other form shown as given") << "zh-CN" << "14/07/2024" << "14/07/2024";
    }

    void cardTime()
    {
        QFETCH(QString, language);
        QFETCH(QString, startTime);
        QFETCH(QString, shown);
        dc()->languageCode = language;
        service().script(kBrief, ScriptedAnswer::ok({{"subject", "<b>周会</b>"}, {"conferenceId", "464 677"},
                                                     {"startTime", startTime}, {"isCreator", true}}));
        QVERIFY(showCardOf(QStringLiteral("464677")));
        QCOMPARE(label("label_time")->text(), shown);
        QCOMPARE(label("label_num")->text(), QStringLiteral("464 677"));
        QCOMPARE(label("label_num")->textFormat(), Qt::PlainText);
        QCOMPARE(label("label_topic")->text(), QStringLiteral("<b>周会</b>"));
        QVERIFY(m_tips->isCreator());
        QVERIFY(m_tips->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(m_tips->width() >= 380);
        QTest::mouseClick(button("pushButton_no"), Qt::LeftButton);
        QVERIFY(!m_tips->isVisible());
    }

    // "加入会议" hands the copied number and its secret to DataCenter's call-up fields and asks for the
    // call-up start; the brief answer's own number is not what is joined.
    void join_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("random");
        QTest::addColumn<bool>("creator");
        QTest::addColumn<QString>("subject");
        QTest::newRow("link with random") << "ORIGIN/share/94567890?xlocation=x&random=r7Kx2QpZ" << "94567890" << ""
                                          << "r7Kx2QpZ" << false << "客户演示彩排";
        QTest::newRow("own meeting") << "9123 4567" << "91234567" << "" << "" << true << "项目周会";
        QTest::newRow("empty random gives the password") << "会议密码：246810\r\n参会链接：ORIGIN/share/92345678?random="
                                                         << "92345678" << "246810" << "" << false << "季度评审";
    }

    void join()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(QString, random);
        QFETCH(bool, creator);
        QFETCH(QString, subject);
        QVERIFY(showCardOf(text.replace(QStringLiteral("ORIGIN"), origin())));
        QCOMPARE(label("label_num")->text(), id);
        QCOMPARE(label("label_topic")->text(), subject);
        const QString start = service().data().meeting(id).value("startTime").toString();
        QCOMPARE(label("label_time")->text(), start.mid(5, 2) + "月" + start.mid(8, 2) + "日 " + start.mid(11, 5));

        QSignalSpy starts(dc(), &DataCenter::outsideMeetingStart);
        QTest::mouseClick(button("pushButton_join"), Qt::LeftButton);
        QCOMPARE(starts.count(), 1);
        QCOMPARE(starts.first().first().toBool(), creator);
        QCOMPARE(dc()->outsideMeetingId, id);
        QCOMPARE(dc()->outsideMeetingPassword, password);
        QCOMPARE(dc()->outsideMeetingRandom, random);
        QVERIFY(!m_tips->isVisible());
        QVERIFY(!m_tips->invitation().meetingNumber);
    }

    void closeKeepsNotJoinForgets()
    {
        QVERIFY(showCardOf(QStringLiteral("9123 4567")));
        QTest::mouseClick(button("pushButton"), Qt::LeftButton);
        QVERIFY(!m_tips->isVisible());
        QCOMPARE(m_tips->invitation().meetingNumber.value_or(QString()), QStringLiteral("91234567"));

        QVERIFY(showCardOf(QStringLiteral("9123 4567")));
        QTest::mouseClick(button("pushButton_no"), Qt::LeftButton);
        QVERIFY(!m_tips->isVisible());
        QVERIFY(!m_tips->invitation().meetingNumber);

        QVERIFY(showCardOf(QStringLiteral("9123 4567")));
        logOut();
        QVERIFY(!m_tips->isVisible());
    }

    void failedAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("unknown number") << "" << "会议不存在";
        QTest::newRow("empty body") << "empty" << "Server return data is null!";
        QTest::newRow("server error") << "500" << "";
        QTest::newRow("no connection") << "drop" << "";
    }

    // Nothing is shown, the copied fields are forgotten and the next copy is looked at.
    void failedAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, logLine);
        if (answer == QLatin1String("empty"))
            service().script(kBrief, ScriptedAnswer::status(200, QByteArray()));
        else if (answer == QLatin1String("500"))
            service().script(kBrief, ScriptedAnswer::error(500, 500, QStringLiteral("busy")));
        else if (answer == QLatin1String("drop"))
            service().script(kBrief, ScriptedAnswer::dropConnection());
        const int logged = logLine.isEmpty() ? 0 : promptLines(logLine);
        copy(QStringLiteral("8888"));
        QVERIFY(settled(1));
        QVERIFY(!m_tips->isVisible());
        QVERIFY(!m_tips->invitation().meetingNumber);
        if (!logLine.isEmpty())
            QCOMPARE(promptLines(logLine), logged + 1);
        copy(QStringLiteral("9123 4567"));
        QTRY_VERIFY_WITH_TIMEOUT(m_tips->isVisible(), TestWaits::kEventMs);
    }

    // A copy while the brief request is out is ignored; after the time-out the next copy goes out, and
    // the older request's late answer no longer counts.
    void busyTimeoutAndLateAnswers()
    {
        QTimer* timeout = timer("briefTimeout");
        QVERIFY(timeout);
        QCOMPARE(timeout->interval(), 10000);
        QCOMPARE(timer("pollTimer")->interval(), 1000);
        // Copies are seen through the clipboard's signal; the poll rests after its one look.
        QVERIFY(!timer("pollTimer")->isActive());

        // Slow enough that the request is still out when the second copy comes, however busy the machine;
        // the test plays the time-out itself, so the prompt's own timer is stopped once it has started.
        service().script(kBrief, ScriptedAnswer::ok({{"subject", "A"}, {"conferenceId", "94567890"}}).delayed(20000));
        copy(QStringLiteral("9456 7890"));
        QVERIFY(m_tips->isWaitingForBrief());
        QVERIFY(timeout->isActive());
        timeout->stop();
        // The slow answer belongs to this request: the next one must not overtake it on the way.
        QTRY_COMPARE_WITH_TIMEOUT(service().requestCount(kBrief), 1, TestWaits::kEventMs);
        QVERIFY(m_tips->isWaitingForBrief());
        const int busy = promptLines(QStringLiteral("正在等待http接口返回"));
        copy(QStringLiteral("9123 4567"));
        QTRY_COMPARE(promptLines(QStringLiteral("正在等待http接口返回")), busy + 1);

        m_tips->onBriefTimeout();
        QVERIFY(!m_tips->isWaitingForBrief());
        QVERIFY(!timeout->isActive());
        copy(QStringLiteral("9123 4567"));
        QTRY_VERIFY_WITH_TIMEOUT(m_tips->isVisible(), TestWaits::kEventMs);
        QCOMPARE(label("label_topic")->text(), QStringLiteral("项目周会"));
        // Meeting A's answer arrives now and is dropped.
        QTRY_COMPARE_WITH_TIMEOUT(promptLines(QStringLiteral("MeetInfoTips: brief answer of an earlier text dropped")), 1, 60000);
        QCOMPARE(label("label_num")->text(), QStringLiteral("91234567"));
        QSignalSpy starts(dc(), &DataCenter::outsideMeetingStart);
        QTest::mouseClick(button("pushButton_join"), Qt::LeftButton);
        QCOMPARE(dc()->outsideMeetingId, QStringLiteral("91234567"));
        QCOMPARE(starts.count(), 1);
        QCOMPARE(service().requestCount(kBrief), 2);

        // With no newer copy, a late answer still brings the card.
        service().clearRequests();
        service().script(kBrief, ScriptedAnswer::ok({{"subject", "A"}, {"conferenceId", "94567890"}}).delayed(800));
        copy(QStringLiteral("9456 7890"));
        m_tips->onBriefTimeout();
        QTRY_VERIFY_WITH_TIMEOUT(m_tips->isVisible(), TestWaits::kEventMs);
        QCOMPARE(label("label_num")->text(), QStringLiteral("94567890"));
    }
};

QTEST_MAIN(TstMeetInfoTips)
#include "tst_meetinfotips.moc"
