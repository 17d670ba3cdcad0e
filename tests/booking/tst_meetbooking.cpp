/*
 * Fills in the booking form as a user would, submits it and compares the JSON that the local
 * service recorded, or the refusal the user saw. Window, logged-in user and service live for the
 * whole run, so init() puts back whatever a test may have changed, opens a new booking and then
 * empties the request log. Loading a meeting goes through the meeting page's own routing, and
 * settle() waits until the form has no request pending. Times come from a replaceable clock for
 * the form, while the service goes by the real one, so test times are chosen to suit both.
 */
#include "AgendaLoads.h"
#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookTools.h"
#include "Book/CMember.h"
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Meet/AttrndeListWidget.h"
#include "Meet/Meet.h"
#include "Meet/MeetBook.h"
#include "Meet/MeetData.h"
#include "Meet/MeetSchedule.h"
#include "Meet/MeetSeminar.h"
#include "Meet/PersonInfo.h"
#include "MeetBookingPaths.h"
#include "SeedMeetings.h"
#include "ScriptedAnswer.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/calendar/CalendarClock.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/TimeZone.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/TextEdit.h"
#include "Tools/widgets/TimeZoneComboBox.h"
#include "Find.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

namespace {

const QString kCreate = QStringLiteral("/middle/meeting/create");
const QString kModify = QStringLiteral("/middle/meeting/modify");
const QString kDetail = QStringLiteral("/middle/meeting/detail");
const QString kHistoryDetail = QStringLiteral("/middle/meeting/history/detail/v2");
const QString kUserSetting = QStringLiteral("/middle/auth/user/setting/info");
const QString kFailureReport = QStringLiteral("/middle/client/log/normal");
const QString kSelf = QStringLiteral("10001");

// Picks the changes createBodies() makes to the form before it submits. Plain makes none beyond
// the common input, so its row pins down the defaults.
enum class Body { Plain, GuestPassword, Personal, Range0, Range2, Range3, RecordHidden, RecordTicked, Attendees };
// Picks the one condition checkOrder() sets up before it submits. ShortPasswordPersonal combines
// two, to show which of them is examined.
enum class Check { BlankSubject, ShortPassword, ShortPasswordPersonal, Past, Ahead299, Ahead300, Unreadable, LoggedOut };

// The number is padded to eleven digits: id "20002" becomes "00020002" and gives 13700020002,
// which createBodies() expects as the attendee's "sms". An empty id is allowed and stands for a
// guest without an account.
CMember member(const QString& id, const QString& name, const QString& type = QStringLiteral("DESKTOP_CLIENT"))
{
    CMember m;
    m.userId = id;
    m.userName = name;
    m.mobile = QStringLiteral("137") + id.rightJustified(8, QLatin1Char('0'));
    m.corpId = QStringLiteral("C1001");
    m.businessTypes = QStringList{type};
    return m;
}

// A moment an hour ahead of the real clock on a whole minute: the service, which checks starts against
// the real clock, takes bookings made relative to it.
QDateTime aheadOnTheMinute()
{
    qint64 s = QDateTime::currentSecsSinceEpoch() + 3600;
    // The pickers hold hours and minutes but no seconds. With seconds left in, a start 300 s ahead
    // would lose them on the way through the form and fall below the limit that checkOrder()
    // tests.
    s -= s % 60;
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
}

// Returns the wall clock of zone 56, GMT+08:00, in a QDateTime labelled UTC: 02:00 UTC becomes
// 10:00. The label keeps the computer's own zone and its daylight saving out of formatting and
// addition. The result is no longer the real instant and serves for display texts only.
QDateTime wall56(const QDateTime& utc)
{
    const QDateTime w = utc.toUTC().addSecs(8 * 3600);
    return QDateTime(w.date(), w.time(), Qt::UTC);
}

} // namespace

// Lets QTest carry both enums in data columns and QFETCH read them back.
Q_DECLARE_METATYPE(Body)
Q_DECLARE_METATYPE(Check)

// The video-meeting booking form in its booking window, opened from the meeting page and talking to the
// local service over TLS.
class TstMeetBooking : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_env;

    LocalService& service() { return m_env.service.service; }
    DataCenter* dc() { return DataCenter::instance(); }
    Meet* meet() { return m_env.meetPage(); }
    // May be null, which cleanup() checks first. The other helpers rely on the window that init()
    // has opened.
    MeetBook* book() { return meet()->bookWindow(); }
    MeetData* form() { return Find::child<MeetData>(book(), QStringLiteral("MeetDataClass")); }
    // Finds a control of the form by object name and type, or gives null. Most callers use the
    // result at once, so names here have to match the form's exactly.
    template <class T = QWidget>
    T* part(const char* name) { return form()->findChild<T*>(QLatin1String(name)); }
    DropEditor* subject() { return part<DropEditor>("lineEdit_title"); }
    DropEditor* password() { return part<DropEditor>("passwd_edit"); }
    TimeZoneComboBox* zones() { return part<TimeZoneComboBox>("comboBox_timezones"); }
    // Asks whether the control would show if the form did. That keeps the answer meaningful while
    // the booking window itself is hidden, which isVisible() would not.
    bool shown(const char* name) { return part(name)->isVisibleTo(form()); }
    QString shownStart() { return form()->startDatePicker()->text() + QLatin1Char(' ') + form()->startTimePicker()->text(); }
    // An attendee without an account id contributes an empty string, so the length of the list
    // still equals the number of attendees.
    QStringList attendeeIds()
    {
        QStringList ids;
        for (const AttendeeParam& a : form()->attendees())
            ids << a.accountId;
        return ids;
    }
    // Reads the rows of the form's column and not the list behind it. The two differ once there
    // are more attendees than the column holds.
    QStringList rowNames()
    {
        QStringList names;
        auto* list = part<QListWidget>("listWidget");
        for (int i = 0; i < list->count(); ++i)
            names << qobject_cast<PersonInfo*>(list->itemWidget(list->item(i)))->fullName();
        return names;
    }
    PersonInfo* row(int i)
    {
        auto* list = part<QListWidget>("listWidget");
        return qobject_cast<PersonInfo*>(list->itemWidget(list->item(i)));
    }

    // Freezes the clock at the given instant, captured by value: time does not pass for the form
    // until another source is set. An empty source brings the real clock back, as init() does
    // before each test.
    static void setClock(const QDateTime& utc) { CalendarClock::setSource([utc] { return utc; }); }

    // Watches the requester of the video form alone. A seminar has its own, which is why
    // loadedTwice() counts answers instead. The wait runs the event loop, so answers are processed
    // in here.
    void settle() { QTRY_COMPARE(form()->requester()->pendingCount(), 0); }

    // Opens a new booking from the meeting page's book button, after the user settings it asks for.
    void openBook()
    {
        // The count before the click separates this opening's request from earlier ones, since
        // startTimeInstant() opens the form again in the middle of a test.
        const int before = service().requestCount(kUserSetting);
        QSignalSpy ready(m_env.window.get(), &MainWindow::settingsReady);
        QTest::mouseClick(meet()->findChild<QPushButton*>(QStringLiteral("book")), Qt::LeftButton);
        QVERIFY(book() && book()->isVisible());
        QTRY_VERIFY(service().requestCount(kUserSetting) > before);
        // Waits for as many answers as requests went out: a count that rose from 3 to 5 needs two
        // signals. An answer still on its way could otherwise arrive after the test has set the
        // user's functions.
        QTRY_VERIFY(ready.count() >= service().requestCount(kUserSetting) - before);
    }

    // Routes an edit or a repeat booking as the meeting lists do, and waits for the detail.
    void load(const QString& id, bool again)
    {
        // The last argument tells the kinds apart: "0" routes to the video form, while
        // loadedTwice() passes "1" for a seminar. An ended meeting is addressed by its UUID, a
        // planned one by its conference id.
        meet()->switch_tab_meetting_slot(again ? QStringLiteral("MEET_BOOK") : QStringLiteral("PLAN_MEET_EDIT"), id,
                                         QString(), QStringLiteral("0"));
        settle();
    }

    // The code is looked up in the entry's user data, not its visible text. An unknown code gives
    // index -1, which leaves the box without a selection.
    void chooseZone(const QString& code) { zones()->setCurrentIndex(zones()->findData(code, Qt::UserRole)); }

    // Writes the texts straight into the pickers, date as yyyy/MM/dd and time as hh:mm. They name
    // a wall clock in the zone chosen at that moment, so a zone has to be chosen before, not
    // after.
    void setStart(const QString& date, const QString& time)
    {
        form()->startDatePicker()->setText(date);
        form()->startTimePicker()->setText(time);
    }

    // The body of the `index`th request at `path` since the test began, once the service has it.
    QJsonObject bodyAt(const QString& path, int index = 0)
    {
        // The index counts from 0 in the log that init() emptied. A request that does not come in
        // time gives an empty object, so the comparisons after it fail on missing keys.
        const auto r = service().waitForRequest(path, TestWaits::kEventMs, index);
        return r ? r->json() : QJsonObject();
    }

    // The instant of a wall clock at a fixed offset, as Python's datetime computes it.
    static qint64 pythonEpochMs(const QString& wall, int offsetHours)
    {
        // A second implementation computes the expected value, so an error in the program's zone
        // arithmetic cannot repeat itself here. For 10:00 at offset 8 the instant is 02:00 UTC. A
        // failed run gives -1, which no start in these tests can equal.
        QByteArray out;
        const int rc = TestEnv::runPython(
            {QStringLiteral("-c"),
             QStringLiteral("import datetime as d,sys\n"
                            "t=d.datetime.strptime(sys.argv[1],'%Y/%m/%d %H:%M').replace(tzinfo=d.timezone(d.timedelta(hours=int(sys.argv[2]))))\n"
                            "print(int(t.timestamp()*1000))"),
             wall, QString::number(offsetHours)},
            &out);
        return rc == 0 ? out.trimmed().toLongLong() : -1;
    }

    static QString pythonShift(const QString& wall, int hours)
    {
        // Plain calendar arithmetic without a zone: 2031/05/01 01:00 shifted by -2 is 2031/04/30
        // 23:00.
        QByteArray out;
        TestEnv::runPython({QStringLiteral("-c"),
                            QStringLiteral("import datetime as d,sys\n"
                                           "t=d.datetime.strptime(sys.argv[1],'%Y/%m/%d %H:%M')+d.timedelta(hours=int(sys.argv[2]))\n"
                                           "print(t.strftime('%Y/%m/%d %H:%M'))"),
                            wall, QString::number(hours)},
                           &out);
        return QString::fromLatin1(out.trimmed());
    }

    static QString zoneWithOffset(qint64 seconds)
    {
        // Takes the first zone with this offset, skipping entries whose offset cannot be read. The
        // offset is signed, east of GMT being positive. An empty string means there is none, and
        // the caller has to check for it.
        for (const TimeZoneEntry& e : TimeZone::zoneList()) {
            if (TimeZone::gmtOffset(e.first).isValid() && TimeZone::gmtOffset(e.first).signedSeconds() == seconds)
                return e.first;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QString error;
        // A failure here makes QTest skip the test functions, since they cannot do without the
        // service and the window.
        QVERIFY2(m_env.start(&error), qPrintable(error));
        m_env.logIn();
        // The failure report is signed: the installation names its application.
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), service().caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(service().publicKeyLine())},
                                    {QStringLiteral("service/web_origin"), service().baseUrl()},
                                    {QStringLiteral("report/app_id"), QStringLiteral("tessaly-booking-test")},
                                    {QStringLiteral("report/signing_key"), QStringLiteral("booking-test-key")}});
        m_env.window->resize(960, 640);
        m_env.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_env.window.get()));
    }

    void cleanupTestCase()
    {
        // Drops a clock that a test may have left frozen before the environment shuts down.
        CalendarClock::setSource({});
        m_env.stop();
    }

    // Puts back what tests change: the clock, the user pointer that the logged-out case sets to
    // null, the user's functions, scripted answers and the seeded meetings. This has to come
    // before openBook(), because opening already asks the service and fills the form from the
    // user.
    void init()
    {
        CalendarClock::setSource({});
        dc()->userInfo = &m_env.user;
        m_env.user.userFunction = LoginUserFunction();
        service().clearScripts();
        service().data().setSection(QStringLiteral("meetings"), SeedMeetings::defaults());
        m_env.window->homePage()->switchPage(Tessaly::MeetPage);
        openBook();
        // Comes last so that the opening's own settings request is not in the log. The tests rely
        // on index 0 and on counts starting from zero.
        service().clearRequests();
    }

    void cleanup()
    {
        if (meet() && book()) {
            // Waits for open requests before hiding the window. An answer arriving later would
            // fall into the next test and might change its form.
            settle();
            book()->hide();
        }
        // A box left open would still be there when the next test asks for its title.
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        ShownToUser::clear();
    }

    // A new booking's body as the service records it, one case a row; the start lies two days ahead.
    void createBodies_data()
    {
        QTest::addColumn<Body>("kind");
        QTest::addColumn<QJsonObject>("expected"); // keys of the body to compare
        // These are the options of an untouched form. The rows reuse them through options(), which
        // copies the object and overwrites the named keys, so a row names just its differences yet
        // compares the complete options object.
        const QJsonObject open{{"allowGuestStartConf", false}, {"callInRestriction", 0}, {"enableWaitingRoom", false},
                               {"isGuestFreePwd", true}, {"guestPwd", ""}};
        auto options = [open](std::initializer_list<QPair<QString, QJsonValue>> changes) {
            QJsonObject o = open;
            for (const auto& c : changes)
                o.insert(c.first, c.second);
            return o;
        };
        QTest::newRow("plain") << Body::Plain
                               << QJsonObject{{"subject", "产品周会"}, {"meetingContent", "议程一"}, {"vmrFlag", 0},
                                              {"timeZoneID", "56"}, {"mediaTypes", "HDVideo"}, {"conferenceId", ""},
                                              {"vmrID", ""}, {"autoRecord", 0}, {"confConfigInfo", open}};
        QTest::newRow("guest password") << Body::GuestPassword
                                        << QJsonObject{{"vmrFlag", 0},
                                                       {"confConfigInfo", options({{"isGuestFreePwd", false}, {"guestPwd", "2468"},
                                                                                   {"enableWaitingRoom", true},
                                                                                   {"allowGuestStartConf", true}})}};
        // The personal number takes its options from the user's functions. isGuestFreePwd stays
        // true although guestPwd carries a password, unlike a password typed into the form, which
        // turns it to false.
        QTest::newRow("personal number") << Body::Personal
                                         << QJsonObject{{"vmrFlag", 1},
                                                        {"confConfigInfo", options({{"guestPwd", "778899"}, {"callInRestriction", 2},
                                                                                    {"enableWaitingRoom", true},
                                                                                    {"allowGuestStartConf", true}})}};
        QTest::newRow("join range: everybody") << Body::Range0 << QJsonObject{{"confConfigInfo", open}};
        QTest::newRow("join range: enterprise") << Body::Range2
                                                << QJsonObject{{"confConfigInfo", options({{"callInRestriction", 2}})}};
        QTest::newRow("join range: invited") << Body::Range3
                                             << QJsonObject{{"confConfigInfo", options({{"callInRestriction", 3}})}};
        QTest::newRow("smart recording hidden") << Body::RecordHidden << QJsonObject{{"autoRecord", 0}};
        QTest::newRow("smart recording ticked") << Body::RecordTicked << QJsonObject{{"autoRecord", 1}};
        // Nothing to compare key by key: the attendees are checked one by one at the end of
        // createBodies().
        QTest::newRow("attendees in order") << Body::Attendees << QJsonObject();
    }
    void createBodies()
    {
        QFETCH(Body, kind);
        QFETCH(QJsonObject, expected);
        // The service checks the start against the real clock. Two days ahead in zone 56 keeps
        // 10:00 in the future whatever the hour of the run.
        const QDate day = wall56(QDateTime::currentDateTimeUtc()).date().addDays(2);
        setStart(day.toString(QStringLiteral("yyyy/MM/dd")), QStringLiteral("10:00"));
        subject()->setText(QStringLiteral("产品周会"));
        // The blanks around the text are deliberate: the plain row expects the agenda trimmed.
        part<TextEdit>("meeting_content")->textEdit()->setPlainText(QStringLiteral("  议程一 "));
        // Unticked first, so that autoRecord is 0 unless a case asks for more.
        part<QCheckBox>("checkBoxTansmit")->setChecked(false);
        switch (kind) {
        case Body::GuestPassword:
            part<QCheckBox>("passwd_open")->setChecked(true);
            QCOMPARE(password()->text().size(), 6); // six random digits first
            password()->setText(QStringLiteral("2468"));
            part<QCheckBox>("waitingRoom")->setChecked(true);
            part<QCheckBox>("checkBox_allow_joinBeforeHost")->setChecked(true);
            break;
        case Body::Personal:
            // These values differ from the form's on purpose. The form has the range "invited
            // only", which would send 3, while the user's functions say 2. The expected body has
            // the 2, which shows where the value came from.
            m_env.user.userFunction.gustPwd = QStringLiteral("778899");
            m_env.user.userFunction.callInRestriction = 2;
            m_env.user.userFunction.supportWaitingRoom = true;
            m_env.user.userFunction.allowGustFirst = true;
            // The form's own choices do not travel with the personal number.
            part<QRadioButton>("radioButton_invite")->setChecked(true);
            part<QCheckBox>("checkBox_usePersonal")->setChecked(true);
            QVERIFY(!shown("passwd_open") && !shown("widget_waitingRoom") && !shown("widget_JoinZone"));
            QCOMPARE(part<QLabel>("label_personalMeetingNumber")->text(), m_env.user.personalMeetingId);
            break;
        case Body::Range0: part<QRadioButton>("radioButton_all")->setChecked(true); break;
        case Body::Range2: part<QRadioButton>("radioButton_com")->setChecked(true); break;
        case Body::Range3: part<QRadioButton>("radioButton_invite")->setChecked(true); break;
        // The box is ticked but its area hidden, and the body has to say 0: a choice the user
        // cannot see does not count. The ticked case shows the area first and gets 1.
        case Body::RecordHidden:
            part<QCheckBox>("checkBoxTansmit")->setChecked(true);
            part("widget_record_parent")->hide();
            break;
        case Body::RecordTicked:
            part("widget_record_parent")->show();
            part<QCheckBox>("checkBoxTansmit")->setChecked(true);
            break;
        // Emits the picker's signal instead of clicking through the picker. The user is not in
        // this selection, yet the body has to list the user first, followed by the others in the
        // order picked and not in the order of their ids.
        case Body::Attendees:
            emit form()->contactPicker()->selectMemberSignal(
                {member("20002", "李四", "VIVID_ROOM"), member("20001", "张三"), member("20003", "王五")});
            break;
        case Body::Plain: break;
        }
        QTest::mouseClick(book()->button(), Qt::LeftButton);
        QVERIFY(!book()->isVisible()); // hidden while the request runs
        // Waits for the request to reach the service. The empty check after it tells a missing
        // request apart from a wrong body.
        const QJsonObject body = bodyAt(kCreate);
        QVERIFY(!body.isEmpty());
        QCOMPARE(service().requestCount(kModify), 0);
        // Compares the listed keys alone, so further keys in the body do not fail the row. Nested
        // objects such as confConfigInfo are compared whole.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(body.value(it.key()), it.value());
        if (kind == Body::Attendees) {
            QStringList ids;
            for (const QJsonValue& a : body.value("attendees").toArray())
                ids << a.toObject().value("accountId").toString();
            QCOMPARE(ids, (QStringList{kSelf, "20002", "20001", "20003"}));
            const QJsonObject self = body.value("attendees").toArray().at(0).toObject();
            // The user's entry is compared as a complete object, so an additional key would fail.
            // The role 1 marks the host, and the phone number comes from the account.
            QCOMPARE(self, (QJsonObject{{"accountId", kSelf}, {"name", m_env.user.username}, {"role", 1},
                                        {"corpId", m_env.user.corpId}, {"sms", m_env.user.account},
                                        {"email", m_env.user.email},
                                        {"extendedField", QStringLiteral("{\"btype\":\"%1\"}").arg(AddrBookTools::businessTypeToBtype(
                                                              AddrBookTools::businessTypeName(m_env.user.businessTypes, false)))}}));
            const QJsonObject li = body.value("attendees").toArray().at(1).toObject();
            QCOMPARE(li.value("extendedField").toString(),
                     QStringLiteral("{\"btype\":\"%1\"}").arg(AddrBookTools::businessTypeToBtype("VIVID_ROOM")));
            // Guards the comparison above: if both types mapped to the same number, a form that
            // ignored the attendee's type would pass unnoticed.
            QVERIFY(AddrBookTools::businessTypeToBtype("VIVID_ROOM") != AddrBookTools::businessTypeToBtype("DESKTOP_CLIENT"));
            QCOMPARE(li.value("role").toInt(), 0);
            QCOMPARE(li.value("sms").toString(), QStringLiteral("13700020002"));
        }
        settle();
    }

    // Escape is no key of the booking window: pressed on the window or in a field, it leaves the window
    // open with everything typed.
    void escapeKeepsBooking_data()
    {
        QTest::addColumn<QString>("focus"); // the field, or empty for the window itself
        QTest::newRow("window") << "";
        QTest::newRow("subject") << "lineEdit_title";
        QTest::newRow("agenda") << "meeting_content";
    }
    void escapeKeepsBooking()
    {
        QFETCH(QString, focus);
        QVERIFY(QTest::qWaitForWindowExposed(book()));
        subject()->lineEdit()->setText(QStringLiteral("季度复盘"));
        QTextEdit* agenda = part<TextEdit>("meeting_content")->textEdit();
        agenda->setPlainText(QStringLiteral("议程一"));
        // The key has to go to the inner editor, because the composite fields around it are not
        // what holds the focus while typing.
        QWidget* target = book();
        if (focus == QLatin1String("lineEdit_title"))
            target = subject()->lineEdit();
        else if (!focus.isEmpty())
            target = agenda;
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // A close that was queued by the key press gets its chance to run before the window is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(book()->isVisible());
        QCOMPARE(subject()->text(), QStringLiteral("季度复盘"));
        QCOMPARE(agenda->toPlainText(), QStringLiteral("议程一"));
    }

    // Booking an ended meeting again creates a new meeting with its subject and participants only.
    void bookAgain()
    {
        // QJsonObject keeps its keys sorted, so the first key is the same meeting on every run
        // over the same seed.
        const QString uuid = service().data().section(QStringLiteral("collected")).keys().first();
        const QString oldSubject =
            service().data().section(QStringLiteral("collected")).value(uuid).toObject().value("subject").toString();
        const QDateTime now = aheadOnTheMinute();
        setClock(now);
        load(uuid, true);
        // An ended meeting is asked for at the history address with its UUID, unlike an edit,
        // which uses the detail address and the conference id.
        QCOMPARE(service().requests(kHistoryDetail).value(0).json().value("confUUID").toString(), uuid);
        QCOMPARE(book()->windowTitle(), QStringLiteral("预约会议"));
        QCOMPARE(subject()->text(), oldSubject);
        QCOMPARE(attendeeIds(), (QStringList{kSelf, "20001", "20002"}));
        // None of the old meeting's settings.
        QVERIFY(!part<QCheckBox>("passwd_open")->isChecked());
        QVERIFY(part<QRadioButton>("radioButton_all")->isChecked());
        QVERIFY(!part<QCheckBox>("waitingRoom")->isChecked());
        QVERIFY(part<TextEdit>("meeting_content")->textEdit()->toPlainText().isEmpty());
        QCOMPARE(zones()->currentData(Qt::UserRole).toString(), QStringLiteral("56"));
        // The new booking starts half an hour after the frozen clock: with 10:00 on the clock it
        // shows 10:30. The old meeting's time is not taken over.
        QCOMPARE(shownStart(), wall56(now).addSecs(1800).toString(QStringLiteral("yyyy/MM/dd hh:mm")));

        QVERIFY(form()->submitBooking());
        const QJsonObject body = bodyAt(kCreate);
        QCOMPARE(body.value("subject").toString(), oldSubject);
        QCOMPARE(body.value("attendees").toArray().size(), 3);
        QCOMPARE(body.value("confConfigInfo").toObject().value("isGuestFreePwd").toBool(), true);
        QCOMPARE(service().requestCount(kModify), 0);
    }

    // A change of a booked meeting as the service records it.
    void modifyBodies_data()
    {
        // The id names a seeded meeting, and the expected keys are what it has to send back when
        // nothing is edited. A value lost between loading and submitting shows up here.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("on the personal number") << "93567890"
                                                << QJsonObject{{"vmrFlag", 1}, {"timeZoneID", "56"}, {"subject", "个人会议室例会"}};
        QTest::newRow("guest password, invited only")
            << "93678901"
            << QJsonObject{{"vmrFlag", 0}, {"timeZoneID", "26"}, {"meetingContent", "合作细则确认"}, {"autoRecord", 1}};
    }
    void modifyBodies()
    {
        QFETCH(QString, id);
        QFETCH(QJsonObject, expected);
        load(id, false);
        QCOMPARE(book()->windowTitle(), QStringLiteral("编辑预约会议"));
        QCOMPARE(book()->button()->text(), QStringLiteral("确认编辑"));
        // The recording choice goes out only while its area shows. Without this line the loaded
        // tick would be sent as 0 and the second row would fail.
        part("widget_record_parent")->show();
        // Created before the click, because it has to be watching when the agenda starts to load.
        const AgendaLoads agenda(service(), m_env.window->homePage());
        QTest::mouseClick(book()->button(), Qt::LeftButton);
        const QJsonObject body = bodyAt(kModify);
        QCOMPARE(service().requestCount(kCreate), 0);
        QCOMPARE(body.value("conferenceId").toString(), id);
        QCOMPARE(body.value("conferenceState").toString(), QStringLiteral("Schedule"));
        QCOMPARE(body.value("mediaTypes").toString(), QStringLiteral("HDVideo"));
        // Compared as a JSON value and not through toBool(), which would read a missing key as
        // false too. The key has to be present.
        QCOMPARE(body.value("webinar"), QJsonValue(false));
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(body.value(it.key()), it.value());
        const QJsonObject options = body.value("confConfigInfo").toObject();
        if (id == QLatin1String("93678901")) {
            QCOMPARE(options.value("isGuestFreePwd"), QJsonValue(false));
            QCOMPARE(options.value("guestPwd").toString(), QStringLiteral("135246"));
            QCOMPARE(options.value("callInRestriction").toInt(), 3);
        }
        // Each attendee becomes "id=role". The first has to be the user as host with role 1, and
        // the rest take part with role 0.
        QStringList roles;
        for (const QJsonValue& v : body.value("attendees").toArray())
            roles << v.toObject().value("accountId").toString() + QLatin1Char('=') + QString::number(v.toObject().value("role").toInt());
        QCOMPARE(roles.first(), kSelf + QStringLiteral("=1"));
        for (const QString& r : roles.mid(1))
            QVERIFY2(r.endsWith(QLatin1String("=0")), qPrintable(r));
        // The service took the change and the booking went on to the agenda, which shows and reloads for it.
        QTRY_COMPARE(agenda.reloads(), 2);
        QTRY_COMPARE(agenda.requests(), 2);
        // A booking that went through empties the form, so its attendees do not turn up in the
        // next one.
        QVERIFY(form()->attendees().isEmpty());
    }

    // The start goes out as the instant the shown wall clock names in the chosen zone, whatever the
    // computer's zone: zone 56 is GMT+08:00, zone 26 is GMT.
    void startTimeInstant()
    {
        const QString wall = QStringLiteral("2031/05/01 10:00");
        QMap<QString, qint64> sent;
        for (const QString& zone : {QStringLiteral("56"), QStringLiteral("26")}) {
            // The first round uses the booking that init() opened. Submitting closes it, so the
            // second round needs a new one.
            if (zone != QLatin1String("56"))
                openBook();
            chooseZone(zone);
            // Set after the zone, because choosing a zone converts the start already shown. In the
            // other order 10:00 would have moved with the choice.
            setStart(QStringLiteral("2031/05/01"), QStringLiteral("10:00"));
            QVERIFY(form()->submitBooking());
            // The number of results so far is also the index of this round's request: 0 for zone
            // 56, 1 for zone 26.
            const QJsonObject body = bodyAt(kCreate, sent.size());
            QCOMPARE(body.value("timeZoneID").toString(), zone);
            sent.insert(zone, body.value("startTime").toString().toLongLong());
            settle();
        }
        QCOMPARE(sent.value("56"), pythonEpochMs(wall, 8));
        QCOMPARE(sent.value("26"), pythonEpochMs(wall, 0));
        // The same wall clock comes eight hours later in GMT: 10:00 in zone 56 is 02:00 UTC, in
        // zone 26 it is 10:00 UTC, which makes 28,800,000 ms between them.
        QCOMPARE(sent.value("26") - sent.value("56"), qint64(8 * 3600 * 1000));
    }

    // The checks in their order, each refusal with its toast and no request.
    void checkOrder_data()
    {
        QTest::addColumn<Check>("kind");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("focus"); // object name of the field that gets the focus, or empty
        QTest::newRow("blank subject") << Check::BlankSubject << "会议主题不能为空" << false << "lineEdit_title";
        QTest::newRow("three-digit password") << Check::ShortPassword << "请输入4-16位数字密码" << false << "passwd_edit";
        // The start lies in the past as well, so a refusal is certain. Which toast appears tells
        // whether the password was examined: here it has to be the one about the start.
        QTest::newRow("three-digit password, personal number: not examined")
            << Check::ShortPasswordPersonal << "预约会议开始时间不得早于当前时间" << false << "";
        QTest::newRow("start in the past") << Check::Past << "预约会议开始时间不得早于当前时间" << false << "";
        QTest::newRow("299 s ahead") << Check::Ahead299 << "预约会议时差过小，请重新选择" << false << "";
        QTest::newRow("300 s ahead") << Check::Ahead300 << "" << true << "";
        QTest::newRow("unreadable time") << Check::Unreadable << "时间设置无效，请重新选择" << false << "";
        QTest::newRow("logged out") << Check::LoggedOut << "" << false << "";
    }
    void checkOrder()
    {
        QFETCH(Check, kind);
        QFETCH(QString, toast);
        QFETCH(bool, sent);
        QFETCH(QString, focus);
        // The focus checks need the booking window to be the application's active window. Waiting for
        // QTest::qWaitForWindowActive is not enough: it counts any window of the main window's family as
        // the booking window's (QWindow::isActive follows transient parents), such as the loading window
        // that the settings request showed and hid, and the activation asked for here may still be queued.
        book()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(book()));
        const QDateTime now = aheadOnTheMinute();
        setClock(now);
        // Ten minutes ahead passes the time checks, so the cases about subject, password and login
        // meet no other reason for a refusal.
        QDateTime start = wall56(now).addSecs(600);
        switch (kind) {
        case Check::BlankSubject: subject()->setText(QStringLiteral("   ")); break;
        case Check::ShortPassword:
            part<QCheckBox>("passwd_open")->setChecked(true);
            password()->setText(QStringLiteral("123"));
            break;
        case Check::ShortPasswordPersonal:
            part<QCheckBox>("checkBox_usePersonal")->setChecked(true);
            part<QCheckBox>("passwd_open")->setChecked(true);
            password()->setText(QStringLiteral("123"));
            start = wall56(now).addSecs(-60);
            break;
        case Check::Past: start = wall56(now).addSecs(-60); break;
        // The pickers cannot express 299 s. Instead the clock moves on by one second while the
        // start stays at the whole minute, 300 s after the old time: 300 - 1 = 299.
        case Check::Ahead299:
            setClock(now.addSecs(1));
            start = wall56(now).addSecs(300);
            break;
        case Check::Ahead300: start = wall56(now).addSecs(300); break;
        // The form has to cope with a null user while submitting. The pointer goes back directly
        // after the call, before a comparison can end the test early.
        case Check::LoggedOut: dc()->userInfo = nullptr; break;
        case Check::Unreadable: break;
        }
        setStart(start.toString(QStringLiteral("yyyy/MM/dd")), start.toString(QStringLiteral("hh:mm")));
        // Has to follow setStart(), which would overwrite the unreadable time with a valid one.
        if (kind == Check::Unreadable)
            form()->startTimePicker()->setText(QStringLiteral("25:61"));
        // Removes toasts raised while the form was being filled, since the list is compared as a
        // whole.
        ShownToUser::clear();
        const bool result = form()->submitBooking();
        dc()->userInfo = &m_env.user;
        QCOMPARE(result, sent);
        QCOMPARE(ShownToUser::toasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        // A request is pending at once when the checks pass, because submitBooking() starts it
        // before it returns and no event has run since. A refused booking must not have started
        // one.
        QCOMPARE(form()->requester()->pendingCount() > 0, sent);
        if (kind == Check::BlankSubject)
            QCOMPARE(subject()->text(), QString()); // the trimmed text is written back
        if (!focus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget(),
                         static_cast<QWidget*>(form()->findChild<DropEditor*>(focus)->lineEdit()));
        if (sent) {
            settle();
            QCOMPARE(service().requestCount(kCreate), 1);
        } else {
            // Counts both addresses, so a refused booking that went out as a change would be
            // noticed too.
            QCOMPARE(service().requestCount(kCreate) + service().requestCount(kModify), 0);
        }
    }

    // Choosing a zone keeps the instant: two hours behind moves the shown start back across midnight,
    // and choosing zone 56 again brings it back.
    void zoneChanges()
    {
        // Zone 56 is eight hours ahead of GMT, so six hours ahead is two hours behind it. The id
        // is looked up by offset and not written down here.
        const QString behind = zoneWithOffset(6 * 3600);
        QVERIFY(!behind.isEmpty());
        const QString wall = QStringLiteral("2031/05/01 01:00");
        setStart(QStringLiteral("2031/05/01"), QStringLiteral("01:00"));
        chooseZone(behind);
        QCOMPARE(shownStart(), pythonShift(wall, -2));
        // The fixed text backs up the computed one and shows that date and month change along with
        // the hour.
        QCOMPARE(shownStart(), QStringLiteral("2031/04/30 23:00"));
        QCOMPARE(zones()->zoneId(), behind);
        chooseZone(QStringLiteral("56"));
        QCOMPARE(shownStart(), wall);
    }

    // A booked meeting's detail as the form shows it.
    void loading_data()
    {
        // The attendees include an empty id for a participant without an account. The user is
        // listed first in each row, whatever place the meeting's data gives them.
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("range"); // callInRestriction written into the seed first; -1 leaves it
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("password"); // empty: the guest password box unticked
        QTest::addColumn<QString>("rangeButton");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QStringList>("attendees");
        QTest::newRow("personal number") << "93567890" << -1 << true << "" << "radioButton_all" << "56"
                                         << QStringList{kSelf, "20001"};
        QTest::newRow("guest password, invited only") << "93678901" << -1 << false << "135246" << "radioButton_invite" << "26"
                                                      << QStringList{kSelf, "20001", ""};
        QTest::newRow("enterprise only") << "93678901" << 2 << false << "135246" << "radioButton_com" << "26"
                                         << QStringList{kSelf, "20001", ""};
        // The seed has the text "null" where a zone id belongs. The form has to fall back to zone
        // 56 instead of showing an empty choice.
        QTest::newRow("zone \"null\"") << "93789012" << -1 << false << "" << "radioButton_all" << "56" << QStringList{kSelf};
        // Booked by the user, who is among the meeting's participants as its host: listed once, first.
        QTest::newRow("host among the participants") << "93456789" << -1 << false << "" << "radioButton_all" << "56"
                                                     << QStringList{kSelf, "30002", "30003"};
    }
    void loading()
    {
        QFETCH(QString, id);
        QFETCH(int, range);
        QFETCH(bool, personal);
        QFETCH(QString, password);
        QFETCH(QString, rangeButton);
        QFETCH(QString, zone);
        QFETCH(QStringList, attendees);
        // Writes a join range into the seeded meeting so that the third choice can be tested
        // without a further seed. QJsonObject is a value, so the changed copies have to be put
        // back, innermost first. init() restores the defaults.
        if (range >= 0) {
            QJsonObject meetings = service().data().section(QStringLiteral("meetings"));
            QJsonObject m = meetings.value(id).toObject();
            m.insert(QStringLiteral("callInRestriction"), range);
            meetings.insert(id, m);
            service().data().setSection(QStringLiteral("meetings"), meetings);
        }
        load(id, false);
        // One page of 200 entries is asked for, and the object is compared as a whole.
        QCOMPARE(service().requests(kDetail).value(0).json(),
                 (QJsonObject{{"conferenceId", id}, {"page", 1}, {"pageSize", 200}}));
        QCOMPARE(subject()->text(), service().data().meeting(id).value("subject").toString());
        QCOMPARE(part<QCheckBox>("checkBox_usePersonal")->isChecked(), personal);
        if (personal) {
            // A booked meeting cannot change over to or from the personal number: the box is
            // ticked but locked here, and for an ordinary meeting it is hidden.
            QVERIFY(!part<QCheckBox>("checkBox_usePersonal")->isEnabled());
            QCOMPARE(part<QLabel>("label_personalMeetingNumber")->text(), QStringLiteral("9001000100"));
            QVERIFY(shown("pushButton_personal"));
            // The guest options belong to the personal number's own settings, so the form hides
            // them, just as for a new booking on that number.
            for (const char* guest : {"passwd_open", "passwd_edit", "widget_waitingRoom", "checkBox_allow_joinBeforeHost",
                                      "widget_JoinZone"})
                QVERIFY2(!shown(guest), guest);
        } else {
            QVERIFY(!shown("checkBox_usePersonal") && !shown("pushButton_personal"));
            QVERIFY(shown("passwd_open") && shown("checkBox_allow_joinBeforeHost") && shown("widget_waitingRoom"));
        }
        QCOMPARE(part<QCheckBox>("passwd_open")->isChecked(), !password.isEmpty());
        if (!password.isEmpty()) {
            QVERIFY(shown("passwd_edit"));
            // Goes through this because the fetched column has the same name as the helper and
            // hides it.
            QCOMPARE(this->password()->text(), password);
            QVERIFY(part<QCheckBox>("waitingRoom")->isChecked());
            QVERIFY(part<QCheckBox>("checkBox_allow_joinBeforeHost")->isChecked());
            QVERIFY(part<QCheckBox>("checkBoxTansmit")->isChecked());
        }
        QVERIFY(part<QRadioButton>(rangeButton.toLatin1().constData())->isChecked());
        QCOMPARE(zones()->currentData(Qt::UserRole).toString(), zone);
        QCOMPARE(attendeeIds(), attendees);
        QCOMPARE(rowNames().size(), attendees.size());
        QVERIFY(row(0)->isHostRow() && !row(0)->hasCloseButton());
        // Counted over the rows the user sees, so an own entry listed a second time among the
        // participants would be found.
        QCOMPARE(rowNames().count(m_env.user.username), 1);
        for (int i = 1; i < rowNames().size(); ++i)
            QVERIFY(!row(i)->isHostRow());
    }

    // The start shown for a booked meeting: one that began over six minutes ago gets now + 30 min;
    // a later one keeps its own (and submitting it is refused).
    void loadingStart_data()
    {
        // The two rows lie on either side of the six-minute limit. With 10:00 on the clock, a
        // start at 09:50 is replaced by 10:30, while one at 09:55 stays and is refused on
        // submitting.
        QTest::addColumn<int>("minutesPast");
        QTest::addColumn<bool>("kept");
        QTest::newRow("10 min past") << 10 << false;
        QTest::newRow("5 min past") << 5 << true;
    }
    void loadingStart()
    {
        QFETCH(int, minutesPast);
        QFETCH(bool, kept);
        const QDateTime now = aheadOnTheMinute();
        setClock(now);
        const QString id = QStringLiteral("93789012");
        QJsonObject meetings = service().data().section(QStringLiteral("meetings"));
        QJsonObject m = meetings.value(id).toObject();
        // The seed stores a wall clock text and not an instant, so the shifted time is converted
        // before it goes in.
        m.insert(QStringLiteral("startTime"), SeedMeetings::wallClock(now.addSecs(-60 * minutesPast)));
        meetings.insert(id, m);
        service().data().setSection(QStringLiteral("meetings"), meetings);
        load(id, false);
        const QDateTime expected = kept ? wall56(now).addSecs(-60 * minutesPast) : wall56(now).addSecs(1800);
        QCOMPARE(shownStart(), expected.toString(QStringLiteral("yyyy/MM/dd hh:mm")));
        ShownToUser::clear();
        QCOMPARE(form()->submitBooking(), !kept);
        if (kept)
            QCOMPARE(ShownToUser::toasts(), QStringList{"预约会议开始时间不得早于当前时间"});
        CalendarClock::setSource({});
    }

    // A detail answer for a meeting the form no longer holds is dropped.
    void staleDetail_data()
    {
        QTest::addColumn<QString>("then"); // "reset" or the id loaded next
        QTest::newRow("reset for a new booking") << "reset";
        QTest::newRow("another meeting loaded") << "93789012";
    }
    void staleDetail()
    {
        QFETCH(QString, then);
        // The answer is built from the seeded meeting with another subject. If the form took it
        // after all, that subject would appear and fail the comparison.
        QJsonObject stale = MeetBookingPaths::detailOf(service().data().meeting("93678901"), kSelf);
        QJsonObject meeting = stale.value("meeting").toObject();
        meeting.insert("subject", "旧会议");
        stale.insert("meeting", meeting);
        // The scripted answer goes to the next request that reaches the service: this one, which the
        // test waits to see there before it asks for the next meeting.
        const int asked = service().requestCount(kDetail);
        // The delay of 800 ms leaves time to reset the form or load the next meeting while this
        // answer is still on its way.
        service().script(kDetail, ScriptedAnswer::ok(stale).delayed(800));
        meet()->switch_tab_meetting_slot("PLAN_MEET_EDIT", "93678901", QString(), "0");
        QVERIFY(service().waitForRequest(kDetail, TestWaits::kEventMs, asked));
        QSignalSpy answers(form()->requester(), &HttpRequrest::response);
        if (then == QLatin1String("reset")) {
            book()->resetForm();
        } else {
            meet()->switch_tab_meetting_slot("PLAN_MEET_EDIT", then, QString(), "0");
        }
        settle();
        // The late answer has to have arrived before the form is examined, or the test would pass
        // without having tried anything. After a reset that is one answer; with a second meeting
        // loaded there are two.
        QTRY_COMPARE(answers.count(), then == QLatin1String("reset") ? 1 : 2);
        if (then == QLatin1String("reset")) {
            // The reset form has the default subject and the user as its one attendee, as if no
            // meeting had been asked for.
            QCOMPARE(subject()->text(), Utils::defaultMeetingSubject(m_env.user.username, true));
            QCOMPARE(attendeeIds(), QStringList{kSelf});
            QVERIFY(!part<QCheckBox>("passwd_open")->isChecked());
        } else {
            QCOMPARE(subject()->text(), QStringLiteral("跨时区同步会"));
            QCOMPARE(form()->meetingId(), then);
            QCOMPARE(attendeeIds(), QStringList{kSelf});
        }
    }

    // The personal number shows while its box is ticked; its button copies it and says so over the
    // booking window.
    void personalNumberCopied()
    {
        auto* number = part<QLabel>("label_personalMeetingNumber");
        // The logged-in user gets a personal number for this test only.
        struct Kept
        {
            QString& field;
            const QString value;
            // Runs on every way out of the function, including a failed comparison that returns
            // early. The user object outlives the test, so the old number has to be back for the
            // tests after it.
            ~Kept() { field = value; }
        } kept{m_env.user.personalMeetingId, m_env.user.personalMeetingId};
        m_env.user.personalMeetingId = QStringLiteral("9001000177");
        QVERIFY(!shown("label_personalMeetingNumber") && !shown("pushButton_personal"));
        part<QCheckBox>("checkBox_usePersonal")->setChecked(true);
        QVERIFY(shown("label_personalMeetingNumber") && shown("pushButton_personal"));
        QCOMPARE(number->text(), m_env.user.personalMeetingId);
        // Emptied so that the comparison cannot succeed with text copied earlier.
        QGuiApplication::clipboard()->clear();
        ShownToUser::clear();
        QTest::mouseClick(part<QPushButton>("pushButton_personal"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), m_env.user.personalMeetingId);
        QCOMPARE(ShownToUser::toasts(), QStringList{QStringLiteral("会议号已复制到剪切板")});
        part<QCheckBox>("checkBox_usePersonal")->setChecked(false);
        QVERIFY(!shown("label_personalMeetingNumber") && !shown("pushButton_personal"));
    }

    // A meeting loaded twice before its first detail came: the answer of the first load is dropped, so
    // the form lists every attendee once. Both booking forms load the same way.
    void loadedTwice_data()
    {
        QTest::addColumn<bool>("seminar");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("video meeting") << false << "93678901" << QStringList{kSelf, "20001", ""};
        QTest::newRow("seminar") << true << "96789012" << QStringList{kSelf, "20001", "20002"};
    }
    void loadedTwice()
    {
        QFETCH(bool, seminar);
        QFETCH(QString, id);
        QFETCH(QStringList, listed);
        // Gives the user the right to hold webinars, for the seminar row. init() takes it away
        // again.
        m_env.user.userFunction.canWebinar = true;
        const QString kind = seminar ? QStringLiteral("1") : QStringLiteral("0");
        meet()->switch_tab_meetting_slot(QStringLiteral("PLAN_MEET_EDIT"), id, QString(), kind);
        auto* seminarForm = Find::child<MeetSeminar>(book(), QStringLiteral("MeetSeminar"));
        // Each form has its own requester, so the answers have to be counted on the one that
        // belongs to the routed kind.
        HttpRequrest* requests = seminar ? seminarForm->requester() : form()->requester();
        QSignalSpy answers(requests, &HttpRequrest::response);
        meet()->switch_tab_meetting_slot(QStringLiteral("PLAN_MEET_EDIT"), id, QString(), kind);
        // Both answers have to come in, though one of them is dropped. Checking after the first
        // could miss attendees added a second time by the other.
        QTRY_COMPARE(answers.count(), 2);
        QStringList ids;
        if (seminar) {
            for (const SeminarGuests::Guest& g : seminarForm->guests())
                ids << g->userId;
        } else {
            ids = attendeeIds();
        }
        QCOMPARE(ids, listed);
    }

    // The attendee column: picking, the host row, the "more" button and the close buttons.
    void attendeesPicked()
    {
        QVERIFY(row(0)->isHostRow() && !row(0)->hasCloseButton());
        QCOMPARE(part<QLabel>("meet_member_count")->text(), QStringLiteral("与会人(1)"));
        // The picker opens with the current attendees selected.
        QTest::mouseClick(part<QPushButton>("add_meet_btn"), Qt::LeftButton);
        QVERIFY(form()->contactPicker()->isVisible());
        // Inside the booking window the picker carries its own head bar with its title, without a close
        // button (the form closes it).
        AddrBookMultiSelect* picker = form()->contactPicker();
        QVERIFY(picker->findChild<QWidget*>(QStringLiteral("headWidget"))->isVisible());
        QCOMPARE(picker->findChild<QLabel*>(QStringLiteral("head_title"))->text(), QStringLiteral("添加与会人"));
        QVERIFY(!picker->findChild<QWidget*>(QStringLiteral("head_close"))->isVisibleTo(picker));
        QCOMPARE(form()->contactPicker()->selection().size(), 1);
        // The user is already selected when the picker opens, so confirming it unchanged keeps the
        // user in the meeting.
        QCOMPARE(form()->contactPicker()->selection().first().userId, kSelf);
        QCOMPARE(form()->contactPicker()->mode(), 3);

        ShownToUser::clear();
        CMember self = member(kSelf, m_env.user.username);
        // Picking just the user changes nothing: the entry is neither doubled nor lost.
        emit form()->contactPicker()->selectMemberSignal({self});
        QCOMPARE(attendeeIds(), QStringList{kSelf});
        ShownToUser::clear();
        emit form()->contactPicker()->selectMemberSignal(
            {self, member("20001", "张三"), member("20002", "李四"), member("20003", "王五")});
        QCOMPARE(attendeeIds(), (QStringList{kSelf, "20001", "20002", "20003"}));
        QCOMPARE(rowNames(), (QStringList{m_env.user.username, "张三", "李四", "王五"}));
        QVERIFY(row(1)->hasCloseButton() && !row(1)->isHostRow());
        QCOMPARE(ShownToUser::toasts(), QStringList{"添加成功"});
        // The title counts the host too: three picked and the user make 4.
        QCOMPARE(part<QLabel>("meet_member_count")->text(), QStringLiteral("与会人(4)"));
    }

    void attendeesMoreThanTheColumn()
    {
        // Thirteen picked and the user make 14, one more than the column's 13 rows. That is the
        // smallest number for which the more button has to appear.
        QList<CMember> picked;
        for (int i = 1; i <= 13; ++i)
            picked << member(QString::number(30000 + i), QStringLiteral("成员%1").arg(i));
        emit form()->contactPicker()->selectMemberSignal(picked);
        QCOMPARE(form()->attendees().size(), 14);
        QCOMPARE(part<QListWidget>("listWidget")->count(), 13);
        QVERIFY(shown("pushButton_more"));
        QCOMPARE(part<QLabel>("meet_member_count")->text(), QStringLiteral("与会人(14)"));
        // The whole list in its window; a removal there redraws the column on closing.
        QTest::mouseClick(part<QPushButton>("pushButton_more"), Qt::LeftButton);
        AttrndeListWidget* window = form()->attendeeWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("与会者"));
        QCOMPARE(window->parentWidget(), static_cast<QWidget*>(m_env.window.get()));
        // Row 0 is the user and has no close button, so row 1 is the first that can be removed:
        // 30001. The window works on the form's own list, which is why the form has 13 attendees
        // before the window is closed.
        QTest::mouseClick(window->rowAt(1)->closeButton(), Qt::LeftButton);
        QCOMPARE(form()->attendees().size(), 13);
        QCOMPARE(form()->attendees().at(1).accountId, QStringLiteral("30002")); // 30001 went
        window->close();
        // Thirteen attendees fit into the column again, so the more button goes and the 13 rows
        // show the whole list.
        QVERIFY(!shown("pushButton_more"));
        QCOMPARE(part<QListWidget>("listWidget")->count(), 13);
        QCOMPARE(part<QLabel>("meet_member_count")->text(), QStringLiteral("与会人(13)"));
    }

    // Attendees without an account id are all kept; a close button removes its own row's attendee.
    void attendeesWithoutId()
    {
        CMember a = member(QString(), QStringLiteral("来宾甲"));
        CMember b = member(QString(), QStringLiteral("来宾乙"));
        emit form()->contactPicker()->selectMemberSignal({a, b});
        // Both guests have an empty id. Treating equal ids as the same person would have merged
        // them into one row.
        QCOMPARE(rowNames(), (QStringList{m_env.user.username, "来宾甲", "来宾乙"}));
        QTest::mouseClick(row(2)->closeButton(), Qt::LeftButton);
        // The removal is waited for because the row whose button was pressed may go only after its
        // own click has been handled. The guest left over shows that the row's position decided,
        // since the two ids are equal.
        QTRY_COMPARE(rowNames(), (QStringList{m_env.user.username, "来宾甲"}));
        QCOMPARE(form()->attendees().size(), 2);
    }

    // A booking that the service took closes the window and sends the user to the agenda.
    void createSucceeded()
    {
        emit form()->contactPicker()->selectMemberSignal({member("20001", "张三")});
        const QDate day = wall56(QDateTime::currentDateTimeUtc()).date().addDays(1);
        setStart(day.toString(QStringLiteral("yyyy/MM/dd")), QStringLiteral("09:30"));
        const AgendaLoads agenda(service(), m_env.window->homePage());
        QTest::mouseClick(book()->button(), Qt::LeftButton);
        // The agenda shows and reloads for the booking.
        QTRY_COMPARE(agenda.reloads(), 2);
        QTRY_COMPARE(agenda.requests(), 2);
        QVERIFY(!book()->isVisible());
        QVERIFY(form()->attendees().isEmpty());
        QCOMPARE(m_env.window->homePage()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget(),
                 static_cast<QWidget*>(m_env.window->homePage()->agendaPage()));
        // The service keeps the booking with its attendees.
        const QJsonObject meetings = service().data().section(QStringLiteral("meetings"));
        // The service gives the booking its id, so the test looks it up by subject. That works
        // because the form keeps its subject text after a success, while its attendees are
        // emptied.
        QJsonObject stored;
        for (const QJsonValue& v : meetings) {
            if (v.toObject().value("subject").toString() == subject()->text())
                stored = v.toObject();
        }
        QVERIFY(!stored.isEmpty());
        // The one picked and the user, who was not in the selection.
        QCOMPARE(stored.value("participants").toArray().size(), 2);
        // The service stores the start as a wall clock of zone 56 with seconds, so 09:30 in the
        // form comes back as 09:30:00 on the same day.
        QCOMPARE(stored.value("startTime").toString(), day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:30:00"));
    }

    // A refused create or change: requestError, the service's "msg" over the booking window, which shows
    // again; only a failed create reaches the failure report.
    void failures_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("create") << true;
        QTest::newRow("modify") << false;
    }
    void failures()
    {
        QFETCH(bool, create);
        // A change needs a loaded meeting, while the create row uses the booking init() opened.
        if (!create)
            load(QStringLiteral("93678901"), false);
        const QString path = create ? kCreate : kModify;
        // Scripted after the meeting was loaded and for this one address, so the detail request
        // gets its normal answer. The status 400 makes the request fail, and the body supplies the
        // text the user sees.
        service().script(path, ScriptedAnswer::json(QJsonObject{{"code", "E1001"}, {"msg", "预约失败测试"}}, 400));
        QSignalSpy errors(form(), &MeetData::requestError);
        const AgendaLoads agenda(service(), m_env.window->homePage());
        QTest::mouseClick(book()->button(), Qt::LeftButton);
        QTRY_COMPARE(errors.count(), 1);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("预约失败测试"));
        // The box belongs to the booking window, so it appears over the form the user has to
        // correct and not behind it.
        QCOMPARE(ShownToUser::openBox()->parentWidget(), static_cast<QWidget*>(book()));
        QVERIFY(book()->isVisible());
        // The agenda stays as it was.
        QCOMPARE(agenda.reloads(), 0);
        QCOMPARE(agenda.requests(), 0);
        if (create) {
            // The report is a request of its own that follows the failure, so it is waited for
            // separately. It has to name the kind of meeting and the operation that failed.
            const auto report = service().waitForRequest(kFailureReport);
            QVERIFY(report);
            QCOMPARE(report->json().value("meetingSort").toString(), QStringLiteral("COMMON"));
            QCOMPARE(report->json().value("userOperation").toString(), QStringLiteral("CREATE"));
        }
        // The input stays for another try.
        QVERIFY(!subject()->text().isEmpty());
    }
};

QTEST_MAIN(TstMeetBooking)
#include "tst_meetbooking.moc"
