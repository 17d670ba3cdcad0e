// The general page against the local service over TLS (offscreen): what a fresh settings file gains,
// how stored texts read, the meeting defaults sent one at a time and stored only once the service took
// them, and the service's pushed settings.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "Settings/Settings.h"
#include "Settings/SettingsNormal.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "UserSettingPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

namespace {
// The one path the tests script, count and wait on; every meeting default goes through it.
const QString kPath = QStringLiteral("/middle/auth/user/setting");
const QString kLayerToast403 = QStringLiteral("很抱歉，服务暂时无法响应，请您稍后重试，若问题持续敬请联系客服");
const QString kLayerToastNet = QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试");
} // namespace

// The functions share one logged-in session, one settings page and one settings file, and Qt Test
// runs them in the order they are declared. What one leaves behind is there for the next, so each
// sets the keys it depends on and then reopens the page. A meeting default is followed in three
// places: the check box, the settings file and the service's own data.
class TstSettingsGeneral : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_fixture;

    static SettingsNormal* page() { return Settings::instance()->generalPage(); }
    static QCheckBox* box(const QString& name) { return page()->findChild<QCheckBox*>(name); }
    static ConfigFile* config() { return ConfigFile::instance(); }
    LocalService& service() { return m_fixture.service.service; }

    // On its indicator: a box wider than its text takes clicks there only.
    static void click(QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, b->height() / 2)); }

    // Showing the page again is what makes the boxes take up the stored values, so tests call this
    // after writing to the file directly.
    void reopen()
    {
        Settings::instance()->hide();
        Settings::instance()->showPage(0);
    }

    // The settings file as Python's configparser reads it: "section/key=value" lines.
    static QStringList readByPython(const QStringList& keys)
    {
        // A second, independent reader shows what is really in the file. Interpolation is off so
        // that % stays plain text, and optionxform is replaced because configparser would
        // otherwise turn key names into lower case. A key that is absent prints <missing>.
        const QString script = QStringLiteral(
            "import configparser, sys\n"
            "c = configparser.ConfigParser(interpolation=None)\n"
            "c.optionxform = str\n"
            "c.read(sys.argv[1], encoding='utf-8')\n"
            "for k in sys.argv[2:]:\n"
            "    s, n = k.split('/')\n"
            "    print(k + '=' + c.get(s, n, fallback='<missing>'))\n");
        QByteArray out;
        // After -c and the script, the file path arrives as sys.argv[1] and the keys follow from
        // sys.argv[2].
        TestEnv::runPython(QStringList{QStringLiteral("-c"), script, TestEnv::root() + QStringLiteral("/Tessaly.ini")} + keys, &out);
        return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Looks into the service's data directly, without going through the page or its requests.
    QJsonObject serviceSettings() { return UserSettingPaths::settingsFor(service().data(), m_fixture.user.accessToken); }

    // Keeps the event loop running until the page has no request open, so that its handlers have
    // seen the answers before a test looks at the boxes and the file.
    void waitForAnswers() { QTRY_COMPARE(page()->findChild<HttpRequrest*>()->pendingCount(), 0); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fixture.start(&error), qPrintable(error));
        m_fixture.logIn();
        // Set to the opposite of what showing the page must bring about, so that
        // freshSettingsFile() can tell the page did it.
        m_fixture.window->clipboardReadAllowed = false;
    }

    // Qt Test calls this before every function and every data row, so a toast or box from one row
    // cannot satisfy the next.
    void init() { ShownToUser::clear(); }

    // Runs first: the page has never been shown.
    void freshSettingsFile()
    {
        for (const char* key : {"CN", "General/systemtray", "General/board_text", "Meeting/enterMeet_openCamera",
                                "Meeting/enterMeet_stopAudio", "Meeting/msgCodeInvite"})
            config()->remove(QLatin1String(key));
        Settings::instance()->showPage(0);
        // The key removed above as plain CN is found under Other in the file. Showing the page
        // alone must write all six; the clipboard option is the only boolean among them that
        // starts as true.
        QCOMPARE(readByPython({"Other/CN", "General/systemtray", "General/board_text", "Meeting/enterMeet_openCamera",
                               "Meeting/enterMeet_stopAudio", "Meeting/msgCodeInvite"}),
                 (QStringList{"Other/CN=CN", "General/systemtray=false", "General/board_text=true",
                              "Meeting/enterMeet_openCamera=false", "Meeting/enterMeet_stopAudio=false",
                              "Meeting/msgCodeInvite=false"}));
        QVERIFY(box(QStringLiteral("boardText"))->isChecked());
        QVERIFY(m_fixture.window->clipboardReadAllowed);
        for (const char* name : {"toolkit", "enter_opencamera", "enter_openmic", "messageinvate"})
            QVERIFY2(!box(QLatin1String(name))->isChecked(), name);
        QCOMPARE(page()->findChild<QComboBox*>(QStringLiteral("language"))->currentText(), QStringLiteral("简体中文"));
    }

    void storedTrayValue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("after");
        QTest::newRow("TRUE") << "TRUE" << true << "TRUE";
        QTest::newRow("0") << "0" << false << "0";
        QTest::newRow("False") << "False" << false << "False";
        // Any text that is not a known "no" counts as checked in these rows, and the stored
        // spelling is kept.
        QTest::newRow("yes") << "yes" << true << "yes";
        // Only the empty value is replaced, with "false". The rows with a text come back exactly
        // as they were stored.
        QTest::newRow("empty") << "" << false << "false";
    }

    void storedTrayValue()
    {
        QFETCH(QString, stored);
        QFETCH(bool, checked);
        QFETCH(QString, after);
        config()->setValue(QStringLiteral("General/systemtray"), stored);
        // Puts the box in the wrong state first, so the check below passes only if reopening
        // really read the file.
        box(QStringLiteral("toolkit"))->setChecked(!checked);
        reopen();
        QCOMPARE(box(QStringLiteral("toolkit"))->isChecked(), checked);
        QCOMPARE(config()->value(QStringLiteral("General/systemtray")), after);
    }

    void meetingDefault_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("outcome"); // ok, refused, 403, dropped
        // Ties each box to its key in the file and its field on the service. All three move
        // together: a checked enter_openmic stores "true" under enterMeet_stopAudio and sends true
        // for isJoinMeetingStartMicrophone, whatever the key's name suggests.
        const QList<QStringList> boxes{
            {"enter_opencamera", "Meeting/enterMeet_openCamera", "isJoinMeetingStartCamera"},
            {"enter_openmic", "Meeting/enterMeet_stopAudio", "isJoinMeetingStartMicrophone"},
            {"messageinvate", "Meeting/msgCodeInvite", "isAcceptSmsInvite"},
        };
        for (const QStringList& b : boxes) {
            // Three boxes with four outcomes give twelve rows, named like "enter_openmic dropped".
            for (const char* outcome : {"ok", "refused", "403", "dropped"})
                QTest::newRow(qPrintable(b[0] + QLatin1Char(' ') + QLatin1String(outcome))) << b[0] << b[1] << b[2] << QString::fromLatin1(outcome);
        }
    }

    void meetingDefault()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QString, outcome);
        config()->setValue(key, QStringLiteral("false"));
        reopen();
        QCheckBox* b = box(boxName);
        // A box is disabled for a moment after a click, and a click during that pause would be
        // lost.
        QTRY_VERIFY(b->isEnabled());
        QVERIFY(!b->isChecked());
        // Remembered rather than assumed, because an earlier "ok" row may have changed the
        // service's value.
        const bool serviceBefore = serviceSettings().value(field).toBool();
        if (outcome == QLatin1String("refused"))
            service().script(kPath, ScriptedAnswer::error(400, 400, QStringLiteral("设置保存失败")));
        else if (outcome == QLatin1String("403"))
            service().script(kPath, ScriptedAnswer::error(403, 403, QStringLiteral("forbidden")));
        else if (outcome == QLatin1String("dropped"))
            service().script(kPath, ScriptedAnswer::dropConnection());
        // Without this, waitForRequest() could return a request from an earlier row.
        service().clearRequests();
        click(b);
        // The box changes at once, while the answer is still open. A failure has to take this
        // back.
        QVERIFY(b->isChecked());
        const auto request = service().waitForRequest(kPath);
        QVERIFY(request);
        // Compares the whole body: only the clicked field is sent, not the other defaults.
        QCOMPARE(request->json(), (QJsonObject{{field, true}}));
        waitForAnswers();
        if (outcome == QLatin1String("ok")) {
            QCOMPARE(config()->value(key), QStringLiteral("true"));
            QCOMPARE(serviceSettings().value(field).toBool(), true);
            QVERIFY(b->isChecked());
            QVERIFY(ShownToUser::openBoxes().isEmpty());
        } else {
            QVERIFY(!b->isChecked());
            QCOMPARE(config()->value(key), QStringLiteral("false"));
            QCOMPARE(serviceSettings().value(field).toBool(), serviceBefore);
            // A refusal shows the service's own words in a box and no toast. A 403 or a lost
            // connection shows a fixed toast and no box.
            if (outcome == QLatin1String("refused")) {
                QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("设置保存失败"));
                QVERIFY(ShownToUser::toasts().isEmpty());
            } else {
                QTRY_VERIFY(ShownToUser::toasts().contains(outcome == QLatin1String("403") ? kLayerToast403 : kLayerToastNet));
                QVERIFY(ShownToUser::openBoxes().isEmpty());
            }
        }
        // Put the service back to the seed's value for the next row.
        service().clearScripts(kPath);
        ShownToUser::clear();
    }

    // The first answer comes late, after the second click's: the file ends as the service does.
    void twoClicksFirstAnswerLate()
    {
        config()->setValue(QStringLiteral("Meeting/enterMeet_openCamera"), QStringLiteral("false"));
        reopen();
        std::atomic<int> calls{0};
        LocalService* s = &service();
        s->setHandler(QStringLiteral("POST"), kPath, [s, &calls](const RecordedRequest& r) {
            // The change takes effect when the request arrives; only the answer is held back, for
            // 2.5 seconds. The service thus goes to true and then to false, while the answer for
            // true comes last. Storing whatever answer arrives last would leave "true" in the
            // file.
            const ScriptedAnswer answer = UserSettingPaths::change(*s, r);
            return ++calls == 1 ? answer.delayed(2500) : answer;
        });
        service().clearRequests();
        QCheckBox* camera = box(QStringLiteral("enter_opencamera"));
        QTRY_VERIFY(camera->isEnabled());
        click(camera);
        QVERIFY(service().waitForRequest(kPath));
        // The box takes clicks again after its pause.
        QTRY_VERIFY(camera->isEnabled());
        click(camera);
        QVERIFY(service().waitForRequest(kPath, TestWaits::kEventMs, 1));
        waitForAnswers();
        // The handler above refers to the local counter, so it has to be replaced before this
        // function ends.
        UserSettingPaths::install(service());
        const bool onService = serviceSettings().value(QStringLiteral("isJoinMeetingStartCamera")).toBool();
        QCOMPARE(onService, false);
        QCOMPARE(config()->value(QStringLiteral("Meeting/enterMeet_openCamera")), QStringLiteral("false"));
        // Page, file and service must agree on the second click's value.
        QCOMPARE(camera->isChecked(), onService);
    }

    // The service pushed new settings (written to the file on the IM channel's thread): the boxes follow,
    // nothing is sent.
    void pushedSettings()
    {
        for (const char* key : {"Meeting/enterMeet_openCamera", "Meeting/enterMeet_stopAudio", "Meeting/msgCodeInvite"})
            config()->setValue(QLatin1String(key), QStringLiteral("false"));
        reopen();
        service().clearRequests();
        // All three values are written before the signal goes out, so a page that reads the file
        // on the signal finds them complete.
        std::thread notice([] {
            for (const char* key : {"Meeting/enterMeet_openCamera", "Meeting/enterMeet_stopAudio", "Meeting/msgCodeInvite"})
                ConfigFile::instance()->setValue(QLatin1String(key), QStringLiteral("true"));
            emit DataCenter::instance()->updateSettingConfigure();
        });
        notice.join();
        // Waits with the event loop running, since a signal from another thread reaches the page's
        // thread through its event queue. The other two boxes are then checked without waiting, as
        // they follow in the same update.
        QTRY_VERIFY(box(QStringLiteral("enter_opencamera"))->isChecked());
        QVERIFY(box(QStringLiteral("enter_openmic"))->isChecked());
        QVERIFY(box(QStringLiteral("messageinvate"))->isChecked());
        // Checking the boxes from the file must not look like a user's click, or each push would
        // be sent straight back.
        QCOMPARE(service().requestCount(kPath), 0);
    }

    // The service takes exactly one of the four booleans; anything else is refused with its words and
    // changes nothing.
    void serviceRefusesOtherChanges_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray("{}");
        QTest::newRow("two fields") << QByteArray(R"({"isAutoRecord":true,"isAcceptSmsInvite":true})");
        QTest::newRow("unknown field") << QByteArray(R"({"isJoinMeetingStartSpeaker":true})");
        QTest::newRow("text for a boolean") << QByteArray(R"({"isAutoRecord":"true"})");
        QTest::newRow("number for a boolean") << QByteArray(R"({"isAcceptSmsInvite":1})");
        QTest::newRow("not JSON") << QByteArray("isAutoRecord=true");
    }

    void serviceRefusesOtherChanges()
    {
        QFETCH(QByteArray, body);
        const QJsonObject before = serviceSettings();
        // A request object of its own gets past the page, which could not produce these bodies.
        HttpRequrest request;
        // Has to be listening before the request is sent, or the failure could be missed.
        QSignalSpy failed(&request, &HttpRequrest::requestFail);
        request.post(ServiceAddress::api(kPath), body, QStringLiteral("RAW"), true,
                     RequestOptions().failuresToOwner().noFailureToast().release());
        QVERIFY(failed.wait());
        // The signal carries the status first and the answer's body second; the body is read below
        // for the service's message.
        QCOMPARE(failed.at(0).at(0).toInt(), 400);
        const HttpAnswer answer(400, failed.at(0).at(1).toByteArray(), QStringLiteral("RAW"), {});
        QVERIFY(!answer.msg().isEmpty());
        QCOMPARE(serviceSettings(), before);
    }

    // The clipboard option is stored at once and reaches the main window.
    void clipboardOption()
    {
        config()->setValue(QStringLiteral("General/board_text"), QStringLiteral("true"));
        reopen();
        QCheckBox* clipboard = box(QStringLiteral("boardText"));
        QTRY_VERIFY(clipboard->isEnabled());
        click(clipboard);
        // Read right after the click, with no wait: this option involves no answer from the
        // service.
        QCOMPARE(config()->value(QStringLiteral("General/board_text")), QStringLiteral("false"));
        QVERIFY(!m_fixture.window->clipboardReadAllowed);
        QTRY_VERIFY(clipboard->isEnabled());
        click(clipboard);
        QCOMPARE(config()->value(QStringLiteral("General/board_text")), QStringLiteral("true"));
        QVERIFY(m_fixture.window->clipboardReadAllowed);
    }
};

// Starts a full widget application, which the page and its check boxes need.
QTEST_MAIN(TstSettingsGeneral)
#include "tst_settingsgeneral.moc"
