/*
 * Drives the seminar booking form through its real window and checks what the user sees and what a
 * local service records. Before a test row runs, init resets the rights, the watermark setting and
 * the stored meetings, opens a blank seminar and then forgets the requests made so far. A test
 * fills the widgets or loads a stored seminar, submits through the window's button or
 * submitBooking, and compares the recorded request with the expected one. Two clocks matter: the
 * form reads the replaceable CalendarClock, while the service goes by real time, so bookings meant
 * to be accepted must be valid for both.
 */
#include "AgendaLoads.h"
#include "AppLog.h"
#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookSelectItemContact.h"
#include "Book/CMember.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Find.h"
#include "InstallationSettings.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Meet/AttrndeListWidget.h"
#include "Meet/Meet.h"
#include "Meet/MeetBook.h"
#include "Meet/MeetData.h"
#include "Meet/MeetSeminar.h"
#include "Meet/PersonInfo.h"
#include "PickerPage.h"
#include "ScriptedAnswer.h"
#include "SeedMeetings.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/calendar/CalendarClock.h"
#include "Tools/calendar/MeetTime.h"
#include "Tools/crypto/CryptoRSA.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/LineEdit.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/TextEdit.h"
#include "Tools/widgets/TimeZoneComboBox.h"
#include "Tools/widgets/WidgetWideManager.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// Doubles as the path of a new booking and as the prefix of a stored seminar's path, so the
// trailing slash is needed: at() appends the id directly behind it.
const QString kNew = QStringLiteral("/middle/meeting/manage/");
const QString kSeminar = QStringLiteral("96789012");      // booked, zone "26", password, two guests
const QString kEndedSeminar = QStringLiteral("97901234"); // ended, zone "26", password, one guest
const QString kSeminarPassword = QStringLiteral("135790");
const QString kUserSetting = QStringLiteral("/middle/auth/user/setting/info");
const QString kFailureReport = QStringLiteral("/middle/client/log/normal");
const QString kSelf = QStringLiteral("10001");
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");
const QString kShownFormat = QStringLiteral("yyyy/MM/dd hh:mm");

// Picks the way checks() spoils an otherwise bookable form. Ahead300 is the exception: it sits
// exactly on the limit and must be accepted.
enum class Check { BlankSubject, ShortPassword, Ahead300, Ahead299, Past, LoggedOut };

QString at(const QString& id) { return kNew + id; }

// Builds a picker contact whose phone number follows from its id, padded to eight digits behind a
// fixed prefix: "20005" gives 13700020005. guestPicker relies on this when it compares a guest's
// account.
CMember member(const QString& id, const QString& name, const QString& type = QStringLiteral("DESKTOP_CLIENT"))
{
    CMember m;
    m.userId = id;
    m.userName = name;
    m.mobile = QStringLiteral("137") + id.rightJustified(8, QLatin1Char('0'));
    m.businessTypes = QStringList{type};
    return m;
}

// An hour ahead of the real clock on a whole minute: the service checks starts against the real clock.
QDateTime aheadOnTheMinute()
{
    qint64 s = QDateTime::currentSecsSinceEpoch() + 3600;
    // Rounds down, so the result lies between 3541 and 3600 seconds ahead. The pickers hold hours
    // and minutes only; with stray seconds the shown start and the limits tested to the second
    // would no longer match.
    s -= s % 60;
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
}

// The zone-56 wall clock of an instant.
QDateTime wall56(const QDateTime& utc)
{
    // The result is a wall clock that merely carries the UTC tag, which keeps Qt from converting
    // it to the machine's own zone. 02:00 UTC becomes 10:00 here, so it must be formatted or
    // shifted, not compared with real instants.
    const QDateTime w = utc.toUTC().addSecs(8 * 3600);
    return QDateTime(w.date(), w.time(), Qt::UTC);
}

} // namespace

// Lets Check travel through a QTest data column. The macro has to stand outside the unnamed
// namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Check)

// The seminar form in its booking window, reached through the meeting page's routing and talking to the
// local service over TLS.
class TstMeetSeminar : public QObject
{
    Q_OBJECT
private:
    // One login and one main window serve the whole run, so whatever a test changes here stays
    // changed until init or cleanup puts it back.
    LoggedInFixture m_env;

    LocalService& service() { return m_env.service.service; }
    DataCenter* dc() { return DataCenter::instance(); }
    Meet* meet() { return m_env.meetPage(); }
    MeetBook* book() { return meet()->bookWindow(); }
    // Looked up anew on each call through the current booking window. It needs that window to
    // exist, which openBook verifies first.
    MeetSeminar* form() { return Find::child<MeetSeminar>(book(), QStringLiteral("MeetSeminar")); }
    // Finds a widget of the form by object name and type. A wrong name or type yields null, and
    // the callers use the result unchecked, so a renamed widget ends the run in a crash instead of
    // a failed comparison.
    template <class T = QWidget>
    T* part(const char* name) { return form()->findChild<T*>(QLatin1String(name)); }
    LineEdit* subject() { return part<LineEdit>("lineEdit_title"); }
    LineEditWithIcon* password() { return part<LineEditWithIcon>("passwd_edit"); }
    TimeZoneComboBox* zones() { return part<TimeZoneComboBox>("comboBox_timezones"); }
    QListWidget* rows() { return part<QListWidget>("listWidget"); }
    QWidget* content() { return book()->findChild<QWidget*>(QStringLiteral("bookContent")); }
    // Asks whether the part would be visible with the form, so the answer stays meaningful while
    // the booking window itself is hidden.
    bool shown(const char* name) { return part(name)->isVisibleTo(form()); }
    // Joins the two picker texts in the layout of kShownFormat, so the result can be compared
    // directly with a formatted QDateTime or with pythonShift's default output.
    QString shownStart() { return form()->startDatePicker()->text() + QLatin1Char(' ') + form()->startTimePicker()->text(); }
    QString countLabel() { return part<QLabel>("meet_member_count")->text(); }
    PersonInfo* row(int i) { return qobject_cast<PersonInfo*>(rows()->itemWidget(rows()->item(i))); }
    // Keeps the order of the form's guest list, which the tests compare as well as the contents;
    // the user comes first in it.
    QStringList guestIds()
    {
        QStringList ids;
        for (const SeminarGuests::Guest& g : form()->guests())
            ids << g->userId;
        return ids;
    }
    QStringList rowNames()
    {
        QStringList names;
        for (int i = 0; i < rows()->count(); ++i)
            names << row(i)->fullName();
        return names;
    }

    // Captures the instant by value, so the calendar's time stands still until the source is
    // replaced. The service does not see this clock.
    static void setClock(const QDateTime& utc) { CalendarClock::setSource([utc] { return utc; }); }

    // Waits until the form's requests are answered. A timeout returns from this helper only, and
    // the calling test goes on to its next line; the same holds for the checks inside openBook,
    // openNew and load.
    void settle() { QTRY_COMPARE(form()->requester()->pendingCount(), 0); }

    // A new booking from the meeting page's book button, after the user settings it asks for.
    void openBook()
    {
        // Settings requests add up over the opening of windows, so the new ones are told apart by
        // difference. If the count was 2 and the click makes it 3, one settingsReady is awaited
        // below.
        const int before = service().requestCount(kUserSetting);
        // The spy must exist before the click, or a signal sent early would be missed and the wait
        // below would time out.
        QSignalSpy ready(m_env.window.get(), &MainWindow::settingsReady);
        QTest::mouseClick(meet()->findChild<QPushButton*>(QStringLiteral("book")), Qt::LeftButton);
        QVERIFY(book() && book()->isVisible());
        QTRY_VERIFY(service().requestCount(kUserSetting) > before);
        // Waiting for as many settingsReady signals as there were new requests keeps a late
        // settings answer from arriving while the test is already editing the form.
        QTRY_VERIFY(ready.count() >= service().requestCount(kUserSetting) - before);
    }

    // A new seminar, as the booking window's seminar tab opens it.
    void openNew()
    {
        openBook();
        book()->findChild<QPushButton*>(QStringLiteral("seminarBtn"))->click();
        // Page 1 is the seminar form and page 0 the video form, which a new booking shows first.
        QCOMPARE(book()->formPage(), 1);
    }

    // Routes an edit or a repeat booking of a seminar as the meeting lists do, and waits for its detail.
    void load(const QString& id, bool again)
    {
        // The last argument marks the id as a seminar. windowPages passes the same "1" straight to
        // loadMeeting and expects the seminar page.
        meet()->switch_tab_meetting_slot(again ? QStringLiteral("MEET_BOOK") : QStringLiteral("PLAN_MEET_EDIT"), id, QString(),
                                         QStringLiteral("1"));
        settle();
    }

    // Selects by the code stored with the entry and not by its position or label, so the tests do
    // not depend on the order of the list.
    void chooseZone(const QString& code) { zones()->setCurrentIndex(zones()->findData(code, Qt::UserRole)); }

    // Writes the start as the user would read it, so the value must already be the wall clock of
    // the zone the form shows. Seconds are lost: 10:15:42 is entered as 10:15.
    void setStart(const QDateTime& wall)
    {
        form()->startDatePicker()->setText(wall.toString(kDateFormat));
        form()->startTimePicker()->setText(wall.toString(QStringLiteral("hh:mm")));
    }

    // Overrides some fields of a stored meeting and leaves its others as they are. QJsonObject is
    // a value type, so the changed copies have to be written back, first into the section and then
    // into the service.
    void changeSeminar(const QString& id, const QJsonObject& fields)
    {
        QJsonObject meetings = service().data().section(QStringLiteral("meetings"));
        QJsonObject m = meetings.value(id).toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            m.insert(it.key(), it.value());
        meetings.insert(id, m);
        service().data().setSection(QStringLiteral("meetings"), meetings);
    }

    // Requests of the seminar paths since the test began.
    int seminarRequests()
    {
        // Counts by prefix, so new bookings, edits and the loading of a seminar's detail are
        // included alike.
        int n = 0;
        for (const RecordedRequest& r : service().requests())
            n += r.path.startsWith(kNew) ? 1 : 0;
        return n;
    }

    // Waits for the request with the given zero-based index on that path. When none arrives it
    // returns an empty object, so the comparison in the test fails instead of a null result being
    // dereferenced.
    QJsonObject bodyAt(const QString& path, int index = 0)
    {
        const auto r = service().waitForRequest(path, TestWaits::kEventMs, index);
        return r ? r->json() : QJsonObject();
    }

    // What the service's private key recovers from a sent password, decrypted by openssl on its own.
    QString opensslDecrypt(const QString& base64)
    {
        // Owns the cipher file and deletes it with the directory on every return path.
        QTemporaryDir dir;
        QFile cipher(dir.filePath(QStringLiteral("password.bin")));
        if (!cipher.open(QIODevice::WriteOnly))
            return QStringLiteral("<no file>");
        cipher.write(QByteArray::fromBase64(base64.toLatin1()));
        // Closed before openssl starts, so the bytes are on disk and not still in Qt's buffer.
        cipher.close();
        QByteArray out;
        const int rc = TestEnv::runProgram(QStringLiteral("openssl"),
                                           {QStringLiteral("pkeyutl"), QStringLiteral("-decrypt"), QStringLiteral("-inkey"),
                                            RequestTestService::keyFile(), QStringLiteral("-in"), cipher.fileName()},
                                           &out);
        // The error texts in angle brackets cannot equal a password made of digits, so a failing
        // openssl shows up as a mismatch in the caller.
        return rc == 0 ? QString::fromUtf8(out) : QStringLiteral("<openssl failed>");
    }

    // A wall clock moved by whole hours, as Python's datetime computes it.
    static QString pythonShift(const QString& wall, int hours, const QString& format = QStringLiteral("%Y/%m/%d %H:%M"))
    {
        // The expected time comes from a second implementation, so an error in Qt date handling
        // cannot hide on both sides of a comparison. Negative hours go back, across days if
        // needed: "2031/05/01 06:30" moved by -8 is "2031/04/30 22:30". The format argument shapes
        // the output only; the input must have slashes and no seconds.
        QByteArray out;
        TestEnv::runPython({QStringLiteral("-c"),
                            QStringLiteral("import datetime as d,sys\n"
                                           "t=d.datetime.strptime(sys.argv[1],'%Y/%m/%d %H:%M')+d.timedelta(hours=int(sys.argv[2]))\n"
                                           "print(t.strftime(sys.argv[3]))"),
                            wall, QString::number(hours), format},
                           &out);
        // Drops the line end that print adds, which would otherwise break the string comparisons.
        return QString::fromLatin1(out.trimmed());
    }

private slots:
    void initTestCase()
    {
        QString error;
        // The service has to run before anything else here, because the login and the installation
        // values below depend on it.
        QVERIFY2(m_env.start(&error), qPrintable(error));
        m_env.logIn();
        // The failure report is signed: the installation names its application.
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), service().caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(service().publicKeyLine())},
                                    {QStringLiteral("service/web_origin"), service().baseUrl()},
                                    {QStringLiteral("report/app_id"), QStringLiteral("tessaly-seminar-test")},
                                    {QStringLiteral("report/signing_key"), QStringLiteral("seminar-test-key")}});
        m_env.window->resize(960, 640);
        m_env.window->show();
        // The tests ask for visibility and send mouse clicks, so they start once the window is
        // really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_env.window.get()));
    }

    void cleanupTestCase()
    {
        CalendarClock::setSource({});
        m_env.stop();
    }

    // Runs before each data row, not just once per test function. The order counts: rights,
    // settings and stored meetings are reset first so that the form opens with them, and the
    // records are cleared last so that opening the form does not show up in the test's counts.
    void init()
    {
        CalendarClock::setSource({});
        // Put back each time, because the logged-out row of checks() sets this shared pointer to
        // null.
        dc()->userInfo = &m_env.user;
        m_env.user.userFunction = LoginUserFunction();
        m_env.user.userFunction.canWebinar = true;
        m_env.user.userFunction.canWatermark = true;
        // The longest duration the form accepts, so it passes through without being clamped.
        m_env.user.userFunction.meetingDuration = 1440;
        // The rights test writes this setting. With the key gone, the watermark box of a new
        // seminar starts unticked.
        ConfigFile::instance()->remove(QStringLiteral("Meeting/watermark"));
        service().clearScripts();
        service().data().setSection(QStringLiteral("meetings"), SeedMeetings::defaults());
        m_env.window->homePage()->switchPage(Tessaly::MeetPage);
        openNew();
        // Must follow openNew, whose own requests would otherwise be counted; tests pick requests
        // by index from here on.
        service().clearRequests();
        ShownToUser::clear();
    }

    // Qt runs this after a failed test too, so it cannot assume that init got as far as creating
    // the booking window.
    void cleanup()
    {
        if (meet() && book()) {
            // Pending answers are awaited before the window is hidden, since one that came later
            // would act on the form of the next test.
            settle();
            book()->hide();
        }
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        ShownToUser::clear();
        CalendarClock::setSource({});
    }

    // A new seminar's body as the service records it; the user's length of meetings is clamped.
    void newSeminarBody_data()
    {
        // The expected length is the user's meeting length held between 30 and 1440 minutes: 14
        // rises to 30, 60 stays, and 1441 falls to 1440.
        QTest::addColumn<int>("meetingDuration");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<bool>("watermark");
        QTest::newRow("14 min: 30") << 14 << 30 << true << false;
        QTest::newRow("60 min") << 60 << 60 << false << true;
        QTest::newRow("1441 min: 1440") << 1441 << 1440 << true << true;
    }
    void newSeminarBody()
    {
        QFETCH(int, meetingDuration);
        QFETCH(int, duration);
        QFETCH(bool, mute);
        QFETCH(bool, watermark);
        m_env.user.userFunction.meetingDuration = meetingDuration;
        // Two days on at 10:00 is at least 34 hours ahead even if the test runs just before
        // midnight in zone 56, so the minimum lead time cannot interfere.
        const QDateTime start = wall56(QDateTime::currentDateTimeUtc()).addDays(2);
        setStart(QDateTime(start.date(), QTime(10, 0), Qt::UTC));
        // The blanks around the subject are deliberate: the expected body holds the trimmed text.
        subject()->lineEdit()->setText(QStringLiteral("  产品发布研讨会 "));
        part<TextEdit>("meeting_content")->textEdit()->setPlainText(QStringLiteral("议程：新品介绍"));
        part<QCheckBox>("audio_open")->setChecked(mute);
        part<QCheckBox>("watermark")->setChecked(watermark);
        // The spy and the agenda counter are set up before the click, so they start from zero and
        // catch everything this booking triggers.
        QSignalSpy answers(form()->requester(), &HttpRequrest::response);
        const AgendaLoads agenda(service(), m_env.window->homePage());
        QTest::mouseClick(book()->button(), Qt::LeftButton);
        QVERIFY(!book()->isVisible()); // hidden while the request runs
        const QJsonObject body = bodyAt(kNew);
        QCOMPARE(seminarRequests(), 1);
        // Compares the whole object, so an extra or missing field fails as well. The mute box goes
        // out as "silentJoin", while the field named "mute" stays false. With the user as the only
        // guest there is no "attendees" field at all.
        QCOMPARE(body, (QJsonObject{{"meetingTheme", "产品发布研讨会"},
                                    {"meetingContent", "议程：新品介绍"},
                                    {"meetingStartTime", start.date().toString(QStringLiteral("yyyy-MM-dd")) + " 10:00:00"},
                                    {"timeZone", "56"},
                                    {"duration", duration},
                                    {"meetingPasswd", ""},
                                    {"silentJoin", mute},
                                    {"watermark", watermark},
                                    {"meetingType", "PRECONTRACT"},
                                    {"meetingMode", "VIDEO"},
                                    {"meetingStatus", "WAIT"},
                                    {"meetingSort", "SEMINAR"},
                                    {"assistPreempt", false},
                                    {"audioTransStatus", false},
                                    {"mute", false},
                                    {"recall", false},
                                    {"waitingRoom", false},
                                    {"creatorCanVideo", false},
                                    {"creatorCanSpeak", false}}));
        // The service took it: the window closed and the user went to the agenda, which shows and reloads
        // for the booking.
        QTRY_COMPARE(answers.count(), 1);
        // The third argument of the response signal names the kind of request: BOOKING_MEET_NEW
        // for a new seminar, BOOKING_MEET for an edit.
        QCOMPARE(answers.first().at(2).toString(), QStringLiteral("BOOKING_MEET_NEW"));
        QTRY_COMPARE(agenda.reloads(), 2);
        QTRY_COMPARE(agenda.requests(), 2);
        // A booked form gives up its guests, so they do not carry over into the next booking.
        QVERIFY(form()->guests().isEmpty());
    }

    // The seeded seminar in the form, and its edit as the service records it: the other guests in their
    // short form, never the user; the password recovered by the service's key.
    void editSeminar()
    {
        const QDateTime now = aheadOnTheMinute();
        // Set before loading, because loading compares the stored start with this clock and may
        // replace it, as loadedStart shows.
        setClock(now);
        load(kSeminar, false);
        // The id goes out twice, in the path and in the body.
        const RecordedRequest detail = service().requests(at(kSeminar)).value(0);
        QCOMPARE(detail.json(), (QJsonObject{{"meetingId", kSeminar}}));
        QCOMPARE(book()->windowTitle(), QStringLiteral("编辑预约会议"));
        QCOMPARE(book()->button()->text(), QStringLiteral("确认编辑"));
        QCOMPARE(book()->formPage(), 1);
        QCOMPARE(subject()->text(), QStringLiteral("新品发布研讨会"));
        QCOMPARE(part<TextEdit>("meeting_content")->textEdit()->toPlainText(), QStringLiteral("新品亮点与问答"));
        QVERIFY(!part<QCheckBox>("audio_open")->isChecked()); // the seminar's own "silentJoin"
        QVERIFY(part<QCheckBox>("watermark")->isChecked());
        QVERIFY(part<QCheckBox>("passwd_open")->isChecked() && shown("passwd_edit"));
        QCOMPARE(password()->text(), kSeminarPassword);
        QCOMPARE(zones()->currentData(Qt::UserRole).toString(), QStringLiteral("26"));
        QCOMPARE(zones()->zoneId(), QStringLiteral("26"));
        // Stored as a zone-56 wall clock, shown eight hours earlier in zone 26.
        const QString stored = service().data().meeting(kSeminar).value("startTime").toString();
        // The stored text has dashes and seconds, so it is brought into the slash format first,
        // the only one pythonShift can parse.
        QCOMPARE(shownStart(), pythonShift(QDateTime::fromString(stored, "yyyy-MM-dd hh:mm:ss").toString(kShownFormat), -8));
        QCOMPARE(guestIds(), (QStringList{kSelf, "20001", "20002"}));
        QCOMPARE(countLabel(), QStringLiteral("嘉宾(3)"));
        // The plain password is nowhere in the log.
        QCOMPARE(AppLog::leaks(AppLog::lines(), kSeminarPassword), QStringList());

        QSignalSpy answers(form()->requester(), &HttpRequrest::response);
        const AgendaLoads agenda(service(), m_env.window->homePage());
        QTest::mouseClick(book()->button(), Qt::LeftButton);
        // Loading and saving use the same path. Index 0 is the detail request made by load, so the
        // edit is index 1.
        const QJsonObject body = bodyAt(at(kSeminar), 1);
        QCOMPARE(service().requestCount(kNew), 0);
        const QString key = InstallationSettings::instance()->value(QStringLiteral("meeting/app_key"));
        // Three guests are shown but two are sent, because the user, 10001, is left out. The type
        // is the guest's own and differs between the two entries, so a fixed value would fail
        // here.
        QCOMPARE(body.value("attendees").toArray(),
                 (QJsonArray{QJsonObject{{"accountId", "20001"}, {"name", "张三"}, {"appId", key}, {"role", "0"}, {"type", "DESKTOP_CLIENT"}},
                             QJsonObject{{"accountId", "20002"}, {"name", "李四"}, {"appId", key}, {"role", "0"}, {"type", "VIVID_ROOM"}}}));
        QCOMPARE(body.value("timeZone").toString(), QStringLiteral("26"));
        // RSA encryption with random padding gives a different text each time, so the sent value
        // can be checked only by decrypting it.
        QCOMPARE(opensslDecrypt(body.value("meetingPasswd").toString()), kSeminarPassword);
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(answers.first().at(2).toString(), QStringLiteral("BOOKING_MEET"));
        QCOMPARE(answers.first().at(0).toInt(), 0);
        QTRY_COMPARE(agenda.reloads(), 2);
        QTRY_COMPARE(agenda.requests(), 2);
        QCOMPARE(AppLog::leaks(AppLog::lines(), kSeminarPassword), QStringList());
    }

    // Booking an ended seminar again: a new seminar with its subject, agenda and guests, but the zone,
    // start, password and mute of a new one.
    void bookAgain()
    {
        const QDateTime now = aheadOnTheMinute();
        // Fixing the clock makes the default start predictable. With 09:00 UTC the form must show
        // 17:30, which is 17:00 in zone 56 plus thirty minutes.
        setClock(now);
        load(kEndedSeminar, true);
        QCOMPARE(book()->windowTitle(), QStringLiteral("预约会议"));
        QCOMPARE(book()->button()->text(), QStringLiteral("预约会议"));
        QCOMPARE(subject()->text(), QStringLiteral("上月用户大会研讨会"));
        QCOMPARE(part<TextEdit>("meeting_content")->textEdit()->toPlainText(), QStringLiteral("年度回顾"));
        // The ended seminar was in zone 26, so this proves that its zone was not taken over.
        QCOMPARE(zones()->currentData(Qt::UserRole).toString(), QStringLiteral("56"));
        QCOMPARE(shownStart(), wall56(now).addSecs(1800).toString(kShownFormat));
        QVERIFY(!part<QCheckBox>("passwd_open")->isChecked());
        QVERIFY(part<QCheckBox>("audio_open")->isChecked());
        QCOMPARE(guestIds(), (QStringList{kSelf, "20003"}));

        // Submits on the form itself, without the window's button. True means the request was
        // sent, not that the service accepted it.
        QVERIFY(form()->submitBooking());
        const QJsonObject body = bodyAt(kNew);
        QCOMPARE(service().requestCount(at(kEndedSeminar)), 1); // the detail only
        QCOMPARE(body.value("meetingTheme").toString(), QStringLiteral("上月用户大会研讨会"));
        QCOMPARE(body.value("meetingPasswd").toString(), QString());
        QCOMPARE(body.value("attendees").toArray().size(), 1);
        // The request is recorded before its answer is back, so the service's stored data is read
        // only after the answer has arrived.
        settle();
        // The booking is stored under an id of its own, apart from the ended seminar it was made
        // from.
        QCOMPARE(service().data().meeting(QStringLiteral("96900001")).value("subject").toString(),
                 QStringLiteral("上月用户大会研讨会"));
    }

    // A seminar of the history list booked again ("再次预约" on the ended-meeting page): the service
    // reads it from that list, and the form holds its subject with the user as the only guest.
    void bookAgainFromHistory()
    {
        QString id;
        QString subjectText;
        for (const QJsonValue& value : service().data().section(QStringLiteral("history"))) {
            const QJsonObject row = value.toObject();
            // The first seminar among the history rows will do; its id and subject are read from
            // the data, so the test does not depend on particular seed values.
            if (row.value("webinar").toBool()) {
                id = row.value("conferenceId").toString();
                subjectText = row.value("subject").toString();
                break;
            }
        }
        // Without a seminar in the history the rest would prove nothing, so its absence is a
        // failure.
        QVERIFY(!id.isEmpty());
        setClock(aheadOnTheMinute());
        load(id, true);
        QCOMPARE(subject()->text(), subjectText);
        QCOMPARE(guestIds(), QStringList{kSelf});
        QVERIFY(form()->submitBooking());
        QCOMPARE(bodyAt(kNew).value("meetingTheme").toString(), subjectText);
        settle();
    }

    // The typed password reaches the service only encrypted; without the switch nothing is sent.
    void sentPassword_data()
    {
        // Four and sixteen digits are the two ends of the accepted length. The last row types a
        // password and then turns the switch off, so text left in the field must not be sent.
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("recovered");
        QTest::newRow("switch on, four digits") << true << "4826" << "4826";
        QTest::newRow("switch on, sixteen digits") << true << "1234567890123456" << "1234567890123456";
        QTest::newRow("switch off") << false << "4826" << "";
    }
    void sentPassword()
    {
        QFETCH(bool, on);
        QFETCH(QString, typed);
        QFETCH(QString, recovered);
        setStart(wall56(QDateTime::currentDateTimeUtc()).addDays(1));
        // The field is shown only while the switch is on, so the switch goes on for typing and
        // takes the row's own value afterwards.
        part<QCheckBox>("passwd_open")->setChecked(true);
        QTest::keyClicks(password()->lineEdit(), typed);
        part<QCheckBox>("passwd_open")->setChecked(on);
        QVERIFY(form()->submitBooking());
        const QString sent = bodyAt(kNew).value("meetingPasswd").toString();
        if (recovered.isEmpty()) {
            QCOMPARE(sent, QString());
        } else {
            // Two checks are needed: the typed digits must not appear in what was sent, and the
            // service's key must still give them back exactly.
            QVERIFY(!sent.contains(typed));
            QCOMPARE(opensslDecrypt(sent), recovered);
        }
    }

    // What the password field takes from the keyboard: digits only, sixteen at most.
    void passwordTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters refused") << "12ab34" << "1234";
        QTest::newRow("17th digit refused") << "12345678901234567" << "1234567890123456";
    }
    void passwordTyping()
    {
        // Refused keys are dropped one by one and typing goes on after them: "12ab34" leaves
        // "1234", and the 17th digit is lost while the first sixteen stay.
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        part<QCheckBox>("passwd_open")->setChecked(true);
        QVERIFY(shown("passwd_edit"));
        QTest::keyClicks(password()->lineEdit(), typed);
        QCOMPARE(password()->text(), kept);
        part<QCheckBox>("passwd_open")->setChecked(false);
        QVERIFY(!shown("passwd_edit"));
        QCOMPARE(password()->lineEdit()->echoMode(), QLineEdit::Password);
    }

    // A start picked in zone 26 goes out as the zone-56 wall clock of the same instant.
    void startInZone26()
    {
        const QString wall = QStringLiteral("2031/05/01 10:00");
        // The zone is chosen before the start is entered, because a change of zone moves the shown
        // start. In the other order the pickers would no longer hold 10:00.
        chooseZone(QStringLiteral("26"));
        form()->startDatePicker()->setText(QStringLiteral("2031/05/01"));
        form()->startTimePicker()->setText(QStringLiteral("10:00"));
        QVERIFY(form()->submitBooking());
        const QJsonObject body = bodyAt(kNew);
        QCOMPARE(body.value("timeZone").toString(), QStringLiteral("26"));
        // 10:00 in zone 26 is 18:00 in zone 56, so the body must carry "2031-05-01 18:00:00" while
        // "timeZone" still names the zone that was picked.
        QCOMPARE(body.value("meetingStartTime").toString(), pythonShift(wall, 8, QStringLiteral("%Y-%m-%d %H:%M:%S")));
    }

    // Switching the zone shows the same instant: 56 -> 26 eight hours earlier, and back.
    void zoneSwitches()
    {
        // An early hour is used so that the switch crosses midnight: eight hours back is 22:30 on
        // 2031/04/30, and the date picker has to change along with the time picker.
        const QString wall = QStringLiteral("2031/05/01 06:30");
        form()->startDatePicker()->setText(QStringLiteral("2031/05/01"));
        form()->startTimePicker()->setText(QStringLiteral("06:30"));
        chooseZone(QStringLiteral("26"));
        QCOMPARE(shownStart(), pythonShift(wall, -8));
        QCOMPARE(zones()->zoneId(), QStringLiteral("26"));
        chooseZone(QStringLiteral("56"));
        // Coming back must restore the original text exactly, so a shift applied twice or in one
        // direction only is caught.
        QCOMPARE(shownStart(), wall);
    }

    // The checks in their order: each refusal with its toast, or silent, and no request.
    void checks_data()
    {
        QTest::addColumn<Check>("kind");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::addColumn<bool>("sent");
        QTest::newRow("blank subject") << Check::BlankSubject << "会议主题不能为空" << false;
        QTest::newRow("three-digit password") << Check::ShortPassword << "请输入4-16位数字密码" << false;
        // The limit is inclusive: a start exactly 300 seconds ahead is accepted, one second less
        // is refused. A start already past has a message of its own.
        QTest::newRow("300 s ahead") << Check::Ahead300 << "" << true;
        QTest::newRow("299 s ahead") << Check::Ahead299 << "预约会议时差过小，请重新选择" << false;
        QTest::newRow("1 s in the past") << Check::Past << "预约会议开始时间距离当前时间过短" << false;
        QTest::newRow("logged out") << Check::LoggedOut << "" << false;
    }
    void checks()
    {
        QFETCH(Check, kind);
        QFETCH(QString, toast);
        QFETCH(bool, sent);
        const QDateTime now = aheadOnTheMinute();
        setClock(now);
        // Ten minutes ahead is a valid start, so in the subject, password and login rows nothing
        // but the spoiled part can cause the refusal.
        QDateTime start = wall56(now).addSecs(600);
        switch (kind) {
        case Check::BlankSubject: subject()->lineEdit()->setText(QStringLiteral("   ")); break;
        case Check::ShortPassword:
            part<QCheckBox>("passwd_open")->setChecked(true);
            QTest::keyClicks(password()->lineEdit(), QStringLiteral("123"));
            break;
        case Check::Ahead300: start = wall56(now).addSecs(300); break;
        case Check::Ahead299:
            // The pickers cannot hold seconds, so the clock is moved instead: the start is now +
            // 300 and the clock now + 1, which leaves 299 seconds.
            setClock(now.addSecs(1));
            start = wall56(now).addSecs(300);
            break;
        case Check::Past:
            // The clock stands at now + 61 and the start at now + 60, so the start is one second
            // gone.
            setClock(now.addSecs(60 + 1));
            start = wall56(now).addSecs(60);
            break;
        case Check::LoggedOut: dc()->userInfo = nullptr; break;
        }
        setStart(start);
        const bool result = form()->submitBooking();
        // Restored before the first comparison, because a failing QCOMPARE returns at once and
        // would leave the shared user pointer null.
        dc()->userInfo = &m_env.user;
        QCOMPARE(result, sent);
        // Compares the full list of toasts, so a second message after the first refusal fails too.
        // The logged-out row must be refused in silence.
        QCOMPARE(ShownToUser::toasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        if (kind == Check::BlankSubject)
            QCOMPARE(subject()->text(), QString()); // the trimmed text is written back
        if (sent) {
            settle();
            QCOMPARE(service().requestCount(kNew), 1);
        } else {
            // A refusal is checked at both ends: nothing waits in the form's requester and nothing
            // reached the service.
            QCOMPARE(form()->requester()->pendingCount(), 0);
            QCOMPARE(seminarRequests(), 0);
        }
    }

    // After the time popup corrected a pick, the first press only lets the user see it; the next books.
    void correctedPick()
    {
        // The popup checks against the local clock: a pick an hour before now on today's date.
        const QDateTime local = QDateTime(QDate(2031, 5, 1), QTime(12, 0), Qt::LocalTime);
        setClock(local);
        Calendar* time = form()->startTimePicker();
        time->setDate(local.date());
        time->on_pushButton_clicked();
        // The clock reads 12:00 and 11:00 is picked, so the popup replaces the pick with 12:30,
        // half an hour from now, and marks the time as not yet accepted.
        Find::child<MeetTime>(time, QStringLiteral("timePopup"))->setTime(QTime(11, 0));
        time->timeClickedSlot();
        QCOMPARE(ShownToUser::toasts(), QStringList{"预约会议开始时间不得早于当前时间"});
        QCOMPARE(time->text(), QStringLiteral("12:30"));
        QVERIFY(!time->timeAccepted());
        // The start the user then sees is a valid one.
        const QDateTime now = aheadOnTheMinute();
        setClock(now);
        // Entering a valid start as text does not count as acceptance: the first submit below is
        // still held back.
        setStart(wall56(now).addSecs(1800));
        ShownToUser::clear();
        // The first submit returns false without a toast or a request, and its only effect here is
        // that the corrected time now counts as seen. That is why the second submit, with nothing
        // else changed, goes through.
        QVERIFY(!form()->submitBooking());
        QCOMPARE(ShownToUser::toasts(), QStringList());
        QCOMPARE(form()->requester()->pendingCount(), 0);
        QVERIFY(time->timeAccepted());
        QVERIFY(form()->submitBooking());
        QVERIFY(!bodyAt(kNew).isEmpty());
    }

    // Loading a seminar's zone and start: a zone of "null" is zone 56; a start up to six minutes gone is
    // kept, an older one becomes now + 30 min.
    void loadedStart_data()
    {
        QTest::addColumn<QString>("zone");
        // Negative values lie in the future: -120 is a start two hours ahead.
        QTest::addColumn<int>("minutesPast");
        QTest::addColumn<QString>("shownZone");
        QTest::addColumn<bool>("kept");
        QTest::newRow("\"null\" zone") << "null" << -120 << "56" << true;
        QTest::newRow("started 5 min ago") << "56" << 5 << "56" << true;
        QTest::newRow("started 7 min ago") << "56" << 7 << "56" << false;
    }
    void loadedStart()
    {
        QFETCH(QString, zone);
        QFETCH(int, minutesPast);
        QFETCH(QString, shownZone);
        QFETCH(bool, kept);
        const QDateTime now = aheadOnTheMinute();
        // The stored start is derived from this same instant, so its age is exact. At 09:00 UTC a
        // start of 08:55 is kept and shown as 16:55, while one of 08:53 is replaced by 17:30.
        setClock(now);
        const QDateTime start = now.addSecs(-60 * minutesPast);
        // The record is changed before load, which reads it from the service. The start is stored
        // as a zone-56 wall clock, whatever the zone field says.
        changeSeminar(kSeminar, {{"timeZoneID", zone}, {"startTime", SeedMeetings::wallClock(start)}});
        load(kSeminar, false);
        QCOMPARE(zones()->currentData(Qt::UserRole).toString(), shownZone);
        QCOMPARE(shownStart(), (kept ? wall56(start) : wall56(now).addSecs(1800)).toString(kShownFormat));
    }

    // The guest column: counts, the user's row, "显示更多" once the guests pass the rows, close buttons.
    void guestRows_data()
    {
        // The user takes a row too, so the total is fit + others + 1. The values -2, -1 and 0 give
        // one less than the rows, exactly the rows, and one more.
        QTest::addColumn<int>("others"); // guests besides the user, relative to the rows that fit
        QTest::addColumn<bool>("more");
        QTest::newRow("one less than the rows") << -2 << false;
        QTest::newRow("exactly the rows") << -1 << false;
        QTest::newRow("one more than the rows") << 0 << true;
    }
    void guestRows()
    {
        QFETCH(int, others);
        QFETCH(bool, more);
        // Asked from the form at run time, so the test follows the real height of the list instead
        // of a fixed number of rows.
        const int fit = form()->rowsThatFit();
        QVERIFY(fit > 2);
        QList<CMember> picked;
        for (int i = 1; i <= fit + others; ++i)
            picked << member(QString::number(30000 + i), QStringLiteral("嘉宾%1").arg(i));
        // Sends the picker's result signal directly, so no contacts have to be loaded and ticked
        // for this.
        emit form()->contactPicker()->selectMemberSignal(picked);
        const int total = fit + others + 1;
        QCOMPARE(form()->guests().size(), total);
        QCOMPARE(countLabel(), QStringLiteral("嘉宾(%1)").arg(total));
        // The list stops at the rows that fit, while the guest list and the count label keep the
        // full number.
        QCOMPARE(rows()->count(), std::min(total, fit));
        QCOMPARE(shown("widget_3"), more);
        QVERIFY(row(0)->isHostRow() && !row(0)->hasCloseButton());
        QCOMPARE(row(0)->fullName(), m_env.user.username);
        QVERIFY(!row(1)->isHostRow() && row(1)->hasCloseButton());
        // A closed row takes its own guest away.
        QTest::mouseClick(row(2)->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(form()->guests().size(), total - 1);
        // Row 0 is the user and row 1 is 30001, so the row closed above belongs to 30002.
        QVERIFY(!guestIds().contains(QStringLiteral("30002")));
        QCOMPARE(countLabel(), QStringLiteral("嘉宾(%1)").arg(total - 1));
        // In the last data row the total falls from fit + 1 to fit, so the part that offers more
        // guests has to disappear again.
        QCOMPARE(shown("widget_3"), total - 1 > fit);
    }

    // The picker: its limit with the guests locked, contacts taken over once.
    void guestPicker()
    {
        // One guest is added before the picker opens. Together with the user this makes the two
        // existing entries checked below.
        emit form()->contactPicker()->selectMemberSignal({member("20001", "张三")});
        // The picker joins the main window's side panels once, however often it opens.
        const int panels = m_env.window->floatWidgets()->count();
        QTest::mouseClick(part<QPushButton>("add_meet_btn"), Qt::LeftButton);
        // A contact the service does not mark invitable may be a guest; what is chosen there and not
        // confirmed goes with the next opening.
        AddrBookMultiSelect* picker = form()->contactPicker();
        const QString uninvitable = QStringLiteral("20009");
        PickerPage::show(picker, {PickerPage::member(uninvitable, false)});
        QTest::mouseClick(Find::child<QPushButton>(PickerPage::row(picker, uninvitable)->checkBox(), QStringLiteral("btn_check_box")), Qt::LeftButton);
        QCOMPARE(PickerPage::row(picker, uninvitable)->checkState(), int(CheckBox::Checked));
        // The count covers new choices only: the two locked guests are part of the selection but
        // not of this number.
        QCOMPARE(Find::text(picker, QStringLiteral("select_count")), QStringLiteral("已选择: 1"));
        QTest::mouseClick(part<QPushButton>("add_meet_btn"), Qt::LeftButton);
        QCOMPARE(m_env.window->floatWidgets()->count(), panels + 1);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->memberLimit(), 200);
        QCOMPARE(picker->existingCount(), 2);
        QVERIFY(picker->existingLocked());
        QCOMPARE(picker->mode(), 3);
        QStringList locked;
        for (const CMember& m : picker->selection())
            locked << m.userId;
        QCOMPARE(locked, (QStringList{kSelf, "20001"}));
        QCOMPARE(picker->listWidget()->count(), 0);
        QCOMPARE(Find::text(picker, QStringLiteral("select_count")), QStringLiteral("已选择: 0"));
        // Shows the same contact again after the second opening; it must come up unticked because
        // the earlier choice was dropped.
        PickerPage::show(picker, {PickerPage::member(uninvitable, false)});
        QCOMPARE(PickerPage::row(picker, uninvitable)->checkState(), int(CheckBox::Unchecked));
        // Already guests (the user too) are skipped; a contact without a user id is kept.
        CMember noId = member(QString(), QStringLiteral("外部来宾"));
        // Four contacts are handed over and two are added: 20001 and the user are guests already,
        // while 20005 and the one without an id are new. They are appended in the order given.
        emit picker->selectMemberSignal({member("20001", "张三"), member(kSelf, "我"), member("20005", "赵六", "VIVID_ROOM"), noId});
        QCOMPARE(guestIds(), (QStringList{kSelf, "20001", "20005", ""}));
        const SeminarGuests::Guest zhao = form()->guests().at(2);
        QCOMPARE(zhao->userName, QStringLiteral("赵六"));
        // The guest's account is the contact's phone number, and its business keys are the
        // contact's business types.
        QCOMPARE(zhao->account, QStringLiteral("13700020005"));
        QCOMPARE(zhao->businessKeys, QStringList{"VIVID_ROOM"});
        // A press on the form closes the picker.
        picker->show();
        QTest::mouseClick(form(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!picker->isVisible());
    }

    // "显示更多" opens the attendee list window over the guests; its removals reach the guests when it closes.
    void moreGuestsWindow()
    {
        const int fit = form()->rowsThatFit();
        QList<CMember> picked;
        // With the user this makes fit + 2 guests. That is enough to offer the list window, and
        // after two removals exactly fit remain.
        for (int i = 1; i <= fit + 1; ++i)
            picked << member(QString::number(40000 + i), QStringLiteral("来宾%1").arg(i));
        emit form()->contactPicker()->selectMemberSignal(picked);
        QTest::mouseClick(part<QPushButton>("pushButton_more"), Qt::LeftButton);
        AttrndeListWidget* window = form()->attendeeWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("嘉宾"));
        QVERIFY(window->rowAt(0)->isHostRow() && !window->rowAt(0)->hasCloseButton());
        QTest::mouseClick(window->rowAt(1)->closeButton(), Qt::LeftButton); // 40001
        // Removing 40001 moves the later rows up. The window then shows the user, 40002 and 40003,
        // so index 2 is 40003 and not 40002.
        QTest::mouseClick(window->rowAt(2)->closeButton(), Qt::LeftButton); // 40003, now at 2
        QCOMPARE(form()->guests().size(), fit + 2); // unchanged while the window is open
        // Closing hands the window's removals to the form. Until then the form's own guest list
        // stays as it was, which the line above checks.
        window->close();
        QCOMPARE(form()->guests().size(), fit);
        QCOMPARE(guestIds().mid(0, 3), (QStringList{kSelf, "40002", "40004"}));
        QCOMPARE(countLabel(), QStringLiteral("嘉宾(%1)").arg(fit));
        QVERIFY(!shown("widget_3"));
    }

    // The user's rights: the no-permission page without the seminar right, the watermark box with its own
    // right, ticked from the setting.
    void rights_data()
    {
        QTest::addColumn<bool>("webinar");
        QTest::addColumn<bool>("watermarkRight");
        QTest::addColumn<QString>("setting"); // "-": missing
        QTest::addColumn<bool>("ticked");
        QTest::newRow("no seminar right") << false << true << "true" << false;
        // The setting ticks the box even when the user lacks the right and the box is hidden.
        QTest::newRow("no watermark right") << true << false << "true" << true;
        QTest::newRow("watermark \"true\"") << true << true << "true" << true;
        QTest::newRow("watermark \"0\"") << true << true << "0" << false;
        QTest::newRow("watermark missing") << true << true << "-" << false;
    }
    void rights()
    {
        QFETCH(bool, webinar);
        QFETCH(bool, watermarkRight);
        QFETCH(QString, setting);
        QFETCH(bool, ticked);
        m_env.user.userFunction.canWebinar = webinar;
        m_env.user.userFunction.canWatermark = watermarkRight;
        // For "-" nothing is written, and the key stays missing because init removed it.
        if (setting != QLatin1String("-"))
            ConfigFile::instance()->setValue(QStringLiteral("Meeting/watermark"), setting);
        // init opened the form with full rights, so it is loaded again to take up the rights
        // changed above.
        load(kSeminar, false);
        QCOMPARE(form()->showsNoPermission(), !webinar);
        QCOMPARE(part<QStackedWidget>("stackedWidget")->currentIndex(), webinar ? 0 : 1);
        QCOMPARE(book()->button()->isVisibleTo(book()), webinar);
        if (!webinar) {
            QCOMPARE(form()->findChild<QLabel*>("label_noaccess_title")->text(), QStringLiteral("暂无业务权限"));
            ShownToUser::clear();
            // Calls the button's slot directly, since the button is hidden on this page. Without
            // the right the call must leave the window open.
            book()->slotBtnClicked();
            QVERIFY(book()->isVisible());
            return;
        }
        QCOMPARE(shown("watermark"), watermarkRight);
        // A new seminar takes the setting; the loaded one its own flag.
        book()->findChild<QPushButton*>(QStringLiteral("seminarBtn"))->click();
        QCOMPARE(part<QCheckBox>("watermark")->isChecked(), ticked);
    }

    // The booking window around the two forms.
    void windowPages_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("page");
        QTest::newRow("\"1\": seminar") << "1" << 1;
        QTest::newRow("\"0\": video") << "0" << 0;
        QTest::newRow("\"\": video") << "" << 0;
    }
    void windowPages()
    {
        QFETCH(QString, flag);
        QFETCH(int, page);
        // Works on the window directly, without the meeting page's routing, so the flag alone
        // decides which form appears. The final false of loadMeeting asks for an edit, as the
        // titles below confirm.
        book()->resetForm();
        book()->loadMeeting(kSeminar, flag, false);
        QCOMPARE(book()->formPage(), page);
        // Limited to direct children because the seminar form inside has a "stackedWidget" of its
        // own, which a deeper search could return instead.
        QCOMPARE(content()->findChild<QStackedWidget*>("stackedWidget", Qt::FindDirectChildrenOnly)->currentIndex(), page);
        QCOMPARE(content()->size(), page == 1 ? book()->seminarSize() : book()->videoSize());
        QCOMPARE(book()->seminarSize(), QSize(738, 576));
        QVERIFY(book()->videoSize() != book()->seminarSize());
        QCOMPARE(book()->windowTitle(), QStringLiteral("编辑预约会议"));
        QCOMPARE(book()->button()->text(), QStringLiteral("确认编辑"));
        settle();
        // Rows that open the video form send their requests through that form's own requester, so
        // waiting for the seminar form alone would not be enough.
        QTRY_COMPARE(Find::child<MeetData>(book(), QStringLiteral("MeetDataClass"))->requester()->pendingCount(), 0);
        // A new booking after it: the video form, its titles, no tab bar.
        openBook();
        QCOMPARE(book()->formPage(), 0);
        QCOMPARE(book()->windowTitle(), QStringLiteral("预约会议"));
        QCOMPARE(book()->button()->text(), QStringLiteral("预约会议"));
        QVERIFY(!content()->findChild<QWidget*>("widget", Qt::FindDirectChildrenOnly)->isVisibleTo(book()));
        QVERIFY(book()->button()->isVisibleTo(book()));
        QCOMPARE(content()->size(), book()->videoSize());
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
    }

    // A refused submit leaves the window open; a failing one hides it, and the failure shows it again with
    // the service's words over the main window and a failure report of a seminar.
    void refusedAndFailed()
    {
        load(kSeminar, false);
        subject()->lineEdit()->clear();
        book()->slotBtnClicked();
        QVERIFY(book()->isVisible());
        subject()->lineEdit()->setText(QStringLiteral("改期的研讨会"));
        // Scripted after load, because the detail and the edit share this path and the failing
        // answer is meant for the edit.
        service().script(at(kSeminar), ScriptedAnswer::json(QJsonObject{{"code", "E2001"}, {"msg", "研讨会修改失败"}}, 400));
        QSignalSpy errors(form(), &MeetSeminar::requestError);
        book()->slotBtnClicked();
        QVERIFY(!book()->isVisible());
        // The window was hidden when the request went out; once the error has been reported it
        // must be visible again.
        QTRY_COMPARE(errors.count(), 1);
        QVERIFY(book()->isVisible());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("研讨会修改失败"));
        // The box belongs to the main window and not to the booking window.
        QCOMPARE(ShownToUser::openBox()->parentWidget(), static_cast<QWidget*>(m_env.window.get()));
        const auto report = service().waitForRequest(kFailureReport);
        // Stops here if no report arrived, because the next line dereferences it.
        QVERIFY(report);
        QCOMPARE(report->json().value("meetingSort").toString(), QStringLiteral("SEMINAR"));
        QCOMPARE(subject()->text(), QStringLiteral("改期的研讨会")); // kept for another try
    }

    // Closing after scrolling opens at the top again; a logout hides the window; the forms' routing
    // requests reach the meeting page unchanged.
    void windowLifecycle()
    {
        load(kSeminar, false);
        QScrollBar* bar = book()->scrollArea()->verticalScrollBar();
        // Makes the content taller than the visible area so that there is something to scroll. The
        // bar gets its range when the layout is processed, hence the wait below.
        content()->setFixedSize(740, 1200);
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        book()->close();
        // The position is reset on closing already, not at the next opening.
        QCOMPARE(bar->value(), 0);
        book()->show();
        QVERIFY(book()->isVisible());
        // Emits the application's logout signal itself, with the user still logged in, so the
        // shared session survives for the tests that follow.
        emit dc()->logoutClosePopWindow();
        QVERIFY(!book()->isVisible());

        QSignalSpy routed(book(), &MeetBook::notify_tab_meetting_signal);
        emit form()->notify_tab_meetting_signal("A", "b", "c", "d");
        emit Find::child<MeetData>(book(), QStringLiteral("MeetDataClass"))->notify_tab_meetting_signal("E", "f", "", "h");
        // Both forms pass their requests through the one signal of the window, in the order sent
        // and with all four arguments intact, an empty one included.
        QCOMPARE(routed.count(), 2);
        QCOMPARE(routed.at(0), (QVariantList{"A", "b", "c", "d"}));
        QCOMPARE(routed.at(1), (QVariantList{"E", "f", "", "h"}));
    }

    // What the local service's seminar paths take and refuse, sent through the client's request layer.
    void servicePaths_data()
    {
        QTest::addColumn<QString>("id"); // empty: a new seminar
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("msg"); // empty: accepted
        const QString key = QString::fromLatin1(service().publicKeyLine());
        QTest::newRow("new seminar") << "" << QJsonObject() << "";
        // The start is computed while the data table is built. By the time the row runs the gap
        // has become smaller, so it stays on the refused side of 300 seconds.
        QTest::newRow("start 299 s ahead")
            << "" << QJsonObject{{"meetingStartTime", wall56(QDateTime::currentDateTimeUtc().addSecs(299)).toString("yyyy-MM-dd hh:mm:ss")}}
            << "会议开始时间需晚于当前时间5分钟";
        QTest::newRow("password in clear") << "" << QJsonObject{{"meetingPasswd", "1234"}} << "会议密码无法解密";
        QTest::newRow("three-digit password")
            << "" << QJsonObject{{"meetingPasswd", CryptoRSA::publicEncrypt("123", key)}} << "会议密码需为4-16位数字";
        QTest::newRow("not a seminar") << "" << QJsonObject{{"meetingSort", "COMMON"}} << "会议类型错误";
        QTest::newRow("change of the booked seminar") << kSeminar << QJsonObject() << "";
        QTest::newRow("change of an ended seminar") << kEndedSeminar << QJsonObject() << "研讨会已开始或已结束，无法修改";
        QTest::newRow("unknown seminar") << "96999999" << QJsonObject() << "研讨会不存在";
    }
    void servicePaths()
    {
        QFETCH(QString, id);
        QFETCH(QJsonObject, changes);
        QFETCH(QString, msg);
        // A body the service accepts as it stands. A row replaces single fields in it, so a
        // refusal can be traced to the field that was changed.
        QJsonObject body{{"meetingTheme", "服务端检查"},
                         {"meetingContent", ""},
                         {"meetingStartTime", wall56(QDateTime::currentDateTimeUtc().addSecs(3600)).toString("yyyy-MM-dd hh:mm:ss")},
                         {"timeZone", "56"},
                         {"duration", 60},
                         {"meetingPasswd", CryptoRSA::publicEncrypt("4826", QString::fromLatin1(service().publicKeyLine()))},
                         {"silentJoin", true},
                         {"watermark", false},
                         {"meetingType", "PRECONTRACT"},
                         {"meetingMode", "VIDEO"},
                         {"meetingStatus", "WAIT"},
                         {"meetingSort", "SEMINAR"}};
        for (auto it = changes.begin(); it != changes.end(); ++it)
            body.insert(it.key(), it.value());
        // Uses a requester of its own instead of the form, whose checks would stop some of these
        // bodies before they were sent.
        HttpRequrest request;
        QList<QVariantList> answers;
        // Takes both the success and the failure signal, so whichever arrives fills the same list,
        // and exactly one entry is expected.
        auto take = [&answers](int code, QByteArray answer, QString, QVariantMap) { answers << QVariantList{code, answer}; };
        connect(&request, &HttpRequrest::response, this, take);
        connect(&request, &HttpRequrest::requestFail, this, take);
        // An empty id leaves the bare path, which is a new seminar; otherwise the stored one is
        // changed.
        request.post(service().baseUrl() + at(id), body, QStringLiteral("CHECK"), true);
        QTRY_COMPARE(answers.size(), 1);
        const QJsonObject answer = QJsonDocument::fromJson(answers.first().at(1).toByteArray()).object();
        // The request layer reports 0 for success and the HTTP status, 400 here, for a refusal.
        QCOMPARE(answers.first().at(0).toInt(), msg.isEmpty() ? 0 : 400);
        QCOMPARE(answer.value("msg").toString(), msg.isEmpty() ? QStringLiteral("success") : msg);
        if (msg.isEmpty()) {
            // A new seminar is known only by the id in the answer; a changed one keeps the id it
            // was sent to.
            const QString stored = id.isEmpty() ? answer.value("meetingId").toString() : id;
            const QJsonObject seminar = service().data().meeting(stored);
            QCOMPARE(seminar.value("subject").toString(), QStringLiteral("服务端检查"));
            // The password was sent encrypted, so finding the plain digits in the record shows
            // that the service decrypted it with its own key.
            QCOMPARE(seminar.value("guestPassword").toString(), QStringLiteral("4826"));
            QVERIFY(seminar.value("isWebinar").toBool());
        }
    }

    // A seminar id that holds "/" and "?" reaches the service as one path segment.
    void encodedId()
    {
        // Left as it is, the slash would split the path in two and the question mark would start a
        // query, so the service would look for the wrong seminar.
        const QString id = QStringLiteral("a/b?c");
        QJsonObject meetings = service().data().section(QStringLiteral("meetings"));
        QJsonObject odd = meetings.value(kSeminar).toObject();
        odd.insert(QStringLiteral("conferenceId"), id);
        // A copy of the booked seminar is stored under the odd id, with the id inside the record
        // matching its key.
        meetings.insert(id, odd);
        service().data().setSection(QStringLiteral("meetings"), meetings);
        load(id, false);
        const RecordedRequest r = service().requests(at(id)).value(0);
        // The raw request target shows the encoding, "/" as %2F and "?" as %3F, while the lookup
        // above uses the decoded path. In the body the id stays unencoded.
        QCOMPARE(r.target, QStringLiteral("/middle/meeting/manage/a%2Fb%3Fc"));
        QCOMPARE(r.json(), (QJsonObject{{"meetingId", id}}));
        QCOMPARE(subject()->text(), QStringLiteral("新品发布研讨会"));
        QVERIFY(form()->submitBooking());
        // The edit has to encode the id just as the detail request did; it is the second request
        // on this path, hence index 1.
        QCOMPARE(service().waitForRequest(at(id), TestWaits::kEventMs, 1)->target, QStringLiteral("/middle/meeting/manage/a%2Fb%3Fc"));
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because a class with Q_OBJECT defined in a source file needs its generated code in the same
// file.
QTEST_MAIN(TstMeetSeminar)
#include "tst_meetseminar.moc"
