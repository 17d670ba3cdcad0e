// The in-meeting information window offscreen: which rows and codes each role sees (the QR codes read
// back by zbarimg), the title sizing, the date line in two time zones, the host password's eye and the
// copy buttons with the engine's toast.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "MeetEngineStandIn.h"
#include "platform/bridge/ExternalConfInfoWnd.h"
#include "TestEnv.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/QBkgLabel.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "Tools/widgets/TwoLineLabel.h"

#include <QClipboard>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

// roles() walks these names to check the widgets that must show as well as those that must not.
// Its last check takes the length of this list, five, as the sign that nothing is hidden.
const QStringList kGroups{"host", "guest", "audience", "guestJoin", "audienceJoin"};

QStringList groupWidgets(const QString& group)
{
    if (group == "host")
        return {"labelHost", "lineEditHostPwd", "pushButtonHostEye"};
    if (group == "guest")
        return {"labelGuest", "lineEditGuestPwd"};
    if (group == "audience")
        return {"labelAudience", "lineEditAudience"};
    if (group == "guestJoin")
        return {"qrCodeGuest", "labelQrGuest", "pushButtonGuestCopy"};
    // Whatever name reaches this point gets the audience join widgets, a misspelt one too, so a
    // new group needs its own branch above.
    return {"qrCodeAudience", "labelQrAudience", "pushButtonAudienceCopy"};
}

// Changes the zone of the whole process. tzset() makes the C library take up the new TZ at once,
// which localtime_r need not do by itself. Tests that switch zones put Asia/Shanghai back, since
// the tests after them share the process.
void setTimeZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TstExternalConfInfoWnd : public QObject
{
    Q_OBJECT
private:
    // DataCenter holds a plain pointer to this bean from initTestCase() on, so it has to live as
    // long as the window may read the user.
    LoginInfoBean m_user;
    // One window serves all the tests, so what one test leaves in it is still there for the next
    // until setMeeting() and refill() run.
    std::unique_ptr<ExternalConfInfoWnd> m_wnd;
    QTemporaryDir m_dir;

    // Looks a widget up by object name and type. A missing name or another type gives null, and
    // the warning says which name, because callers use the pointer without a check.
    template <class T>
    T* child(const QString& name)
    {
        T* w = m_wnd->findChild<T*>(name);
        if (!w)
            qWarning() << "missing" << name;
        return w;
    }

    // Tries label, then button, then line edit, and reads hidden widgets just as well as shown
    // ones.
    QString text(const QString& name)
    {
        if (auto* l = m_wnd->findChild<QLabel*>(name))
            return l->text();
        if (auto* b = m_wnd->findChild<QAbstractButton*>(name))
            return b->text();
        return child<QLineEdit>(name)->text();
    }

    // The QR code a label shows, as zbarimg reads it; empty when it reads none.
    QString decode(const QString& name)
    {
        QWidget* w = child<QWidget>(name);
        // The grabbed picture has device pixels, so with the scale factor set in main() a code is
        // saved at four times its logical width and height.
        const QImage image = w->grab().toImage();
        const QString path = m_dir.filePath(name + QStringLiteral(".png"));
        // A marker that is not empty, because roles() takes an empty string as proof that no code
        // is shown; a failed save must not pass for that.
        if (!image.save(path))
            return QStringLiteral("<not saved>");
        QByteArray out;
        // With --raw and -q the output is the bare content of the code, without a type prefix or
        // summary. When zbarimg finds no code, out stays empty and so does the result.
        TestEnv::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path}, &out);
        return QString::fromUtf8(out).trimmed();
    }

    // Fills the meeting in place. The window was given the address of this same currentMeeting, so
    // the values reach it at the next updateUI(), not before.
    void setMeeting(int role, bool webinar, const QString& subject = QStringLiteral("产品周会"))
    {
        MeetingInviteInfo& i = DataCenter::instance()->currentMeeting.inviteInfo;
        // Starts from a blank record, so that a field set by one test, such as timeZoneID in
        // meetingZone(), does not carry over into the next.
        i = MeetingInviteInfo();
        i.conferenceId = QStringLiteral("987654321");
        i.subject = subject;
        i.webinar = webinar;
        i.startSecs = 1767225600; // 2026-01-01 00:00 UTC
        i.chairPassword = QStringLiteral("h-secret");
        i.generalPassword = QStringLiteral("g1");
        // Empty on purpose: roles() expects the audience field to say that there is no password.
        i.audiencePassword = QString();
        i.guestJoinUri = QStringLiteral("https://m.test/j/987654321?random=R7");
        // Another number than in the guest link, so that the two codes cannot be swapped
        // unnoticed.
        i.audienceJoinUri = QStringLiteral("https://m.test/j/555");
        i.selfRole = role;
    }

    // Events are processed after show() so that pending layout and resize work is done before a
    // test reads positions, heights or pixels.
    void refill()
    {
        m_wnd->updateUI();
        m_wnd->show();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        QVERIFY(MeetEngineStandIn::start());
        DataCenter* dc = DataCenter::instance();
        dc->serverInfo.serverBaseUrl = QStringLiteral("https://127.0.0.1:8443");
        m_user.setProperty("xlocation", QStringLiteral("X1"));
        m_user.username = QStringLiteral("张三");
        dc->userInfo = &m_user;
        // The user and the server address are in place before the window is built. It gets a
        // pointer to currentMeeting, which is why setMeeting() assigns into that object.
        m_wnd = std::make_unique<ExternalConfInfoWnd>(&dc->currentMeeting);
        setTimeZone("Asia/Shanghai");
    }

    void cleanupTestCase() { m_wnd.reset(); }

    void roles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("webinar");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("captions"); // guest label, guest button, audience label, audience button; "" unchecked
        QTest::addColumn<bool>("guestCode");
        QTest::addColumn<bool>("audienceCode");

        // Where both codes are expected, the captions tell guests from audience and the buttons
        // just say copy. Where one is expected, its caption is the general invitation to scan and
        // its button names what is copied.
        const QString join = QStringLiteral("扫一扫，加入会议"), copyInfo = QStringLiteral("复制会议信息");
        const QString webJoin = QStringLiteral("扫一扫，加入网络研讨会"), webCopy = QStringLiteral("复制网络研讨会信息");
        const QString guestInfo = QStringLiteral("嘉宾入会信息"), audienceInfo = QStringLiteral("观众入会信息"), copy = QStringLiteral("复制");
        const QStringList noCaptions{"", "", "", ""};
        const QStringList allButHost{"guest", "audience", "guestJoin", "audienceJoin"};

        QTest::newRow("participant") << 0 << false << QStringList{"guest", "guestJoin"} << QStringList{join, copyInfo, "", ""} << true << false;
        QTest::newRow("participant, webinar") << 0 << true << QStringList{"audience", "audienceJoin"} << QStringList{"", "", webJoin, webCopy}
                                              << false << true;
        QTest::newRow("host") << 1 << false << QStringList{"host", "guest", "guestJoin"} << QStringList{join, copyInfo, "", ""} << true << false;
        QTest::newRow("host, webinar") << 1 << true << kGroups << QStringList{guestInfo, copy, audienceInfo, copy} << true << true;
        // The code widgets are visible here, yet both flags are false: roles() then expects
        // zbarimg to read nothing, and a code left over from the host's webinar fails the row.
        QTest::newRow("role 2") << 2 << false << allButHost << noCaptions << false << false;
        QTest::newRow("role 2, webinar") << 2 << true << QStringList{"audience", "audienceJoin"} << QStringList{"", "", webJoin, webCopy}
                                         << false << true;
        QTest::newRow("role 3") << 3 << false << QStringList{"guest", "guestJoin"} << QStringList{join, copyInfo, "", ""} << true << false;
        QTest::newRow("role 3, webinar") << 3 << true << allButHost << QStringList{guestInfo, copy, audienceInfo, copy} << true << true;
        QTest::newRow("role 7") << 7 << false << allButHost << noCaptions << false << false;
        QTest::newRow("role 7, webinar") << 7 << true << allButHost << noCaptions << false << false;
    }

    // Each update starts from a host's webinar, so that rows and codes left from it would show.
    void roles()
    {
        QFETCH(int, role);
        QFETCH(bool, webinar);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, captions);
        QFETCH(bool, guestCode);
        QFETCH(bool, audienceCode);

        setMeeting(1, true);
        refill();
        // A host's webinar shows all five groups, so this is the height that a meeting with fewer
        // groups must stay below.
        const int fullHeight = m_wnd->height();
        setMeeting(role, webinar);
        refill();

        // Comparing for equality tests both directions: a group outside the visible list must be
        // hidden. isVisibleTo() asks about the widget relative to the window, whatever the state
        // of the window itself.
        for (const QString& group : kGroups) {
            for (const QString& name : groupWidgets(group))
                QVERIFY2(child<QWidget>(name)->isVisibleTo(m_wnd.get()) == visible.contains(group), qPrintable(name));
        }
        const QStringList captionWidgets{"labelQrGuest", "pushButtonGuestCopy", "labelQrAudience", "pushButtonAudienceCopy"};
        for (int k = 0; k < 4; ++k) {
            if (!captions.at(k).isEmpty())
                QCOMPARE(text(captionWidgets.at(k)), captions.at(k));
        }
        // Checked for hidden rows too. A participant in a webinar does not see the guest row, but
        // its caption and password must still be filled in, so updateUI() cannot skip a row
        // because it is hidden.
        QCOMPARE(text("labelGuest"), webinar ? QStringLiteral("嘉宾密码") : QStringLiteral("来宾密码"));
        QCOMPARE(text("labelConfId"), Utils::formatMeetingNumber(QStringLiteral("987654321")));
        QCOMPARE(text("lineEditGuestPwd"), QStringLiteral("g1"));
        QCOMPARE(text("lineEditAudience"), QStringLiteral("无密码"));

        const MeetingBean& bean = DataCenter::instance()->currentMeeting;
        // Makes sure the link still carries its random part; otherwise the comparison with the
        // decoded code could pass on a link that has lost it.
        QVERIFY(bean.guestShareUrl().contains(QLatin1String("random=R7")));
        if (visible.contains("guestJoin"))
            QCOMPARE(decode("qrCodeGuest"), guestCode ? bean.guestShareUrl() : QString());
        if (visible.contains("audienceJoin"))
            QCOMPARE(decode("qrCodeAudience"), audienceCode ? bean.audienceShareUrl() : QString());

        // The number and password fields shown start at one x, whatever their captions' widths.
        const int numberX = child<QWidget>("labelConfId")->x();
        // Hidden fields are left out, because the layout does not keep their positions up to date.
        for (const QString& field : {QStringLiteral("lineEditHostPwd"), QStringLiteral("lineEditGuestPwd"), QStringLiteral("lineEditAudience")}) {
            if (child<QWidget>(field)->isVisibleTo(m_wnd.get()))
                QVERIFY2(child<QWidget>(field)->x() == numberX,
                         qPrintable(QStringLiteral("%1 at x %2, the number at %3").arg(field).arg(child<QWidget>(field)->x()).arg(numberX)));
        }

        // The window must fit its content exactly, so it has to shrink again after the taller
        // webinar shown first.
        QCOMPARE(m_wnd->height(), m_wnd->layout()->sizeHint().height());
        if (visible.size() < kGroups.size())
            QVERIFY(m_wnd->height() < fullHeight);
    }

    void title_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("twoLines");
        QTest::newRow("long") << QStringLiteral("二零二六年第一季度全体员工产品规划与评审会议") << true;
        QTest::newRow("short") << QStringLiteral("周会") << false;
    }

    void title()
    {
        QFETCH(QString, subject);
        QFETCH(bool, twoLines);
        auto* label = child<TwoLineLabel>("labelTitle");
        // Checks the sample before the window: in the test machine's font the subject must really
        // fall on the intended side of 195 pixels. The long one has 22 characters and gets there
        // at about 9 pixels each.
        QCOMPARE(label->fontMetrics().horizontalAdvance(subject) >= 195, twoLines);
        setMeeting(1, false, subject);
        refill();
        auto* icon = child<QBkgPushButton>("titleIcon");
        QCOMPARE(label->height(), twoLines ? 40 : 20);
        QCOMPARE(icon->size(), QSize(24, twoLines ? 40 : 24));
        // Beside a title of two lines the icon button is 40 high instead of 24, and its image
        // starts 3 pixels above the top edge.
        QCOMPARE(icon->imageRect().top(), twoLines ? -3 : 0);
    }

    // The start, 00:00 UTC on 1 January, is 08:00 that Thursday in Shanghai but 19:00 on Wednesday
    // 31 December in New York, so the zone changes both date and weekday.
    void date_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("line");
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << "2026-01-01 星期四";
        QTest::newRow("New York") << QByteArray("America/New_York") << "2025-12-31 星期三";
    }

    void date()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, line);
        setTimeZone(zone);
        setMeeting(1, false);
        refill();
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once
        // and the later tests would run in the wrong zone.
        setTimeZone("Asia/Shanghai");
        QCOMPARE(text("labelDate"), line);
    }

    // Each machine zone is chosen to give the wrong day. For the first row, a window that used the
    // machine's zone would show 2026-01-01 instead of 2025-12-31.
    void meetingZone_data()
    {
        QTest::addColumn<QByteArray>("machineZone");
        QTest::addColumn<QString>("meetingZone"); // the meeting's zone code
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("invitationTime");
        // 2026-01-01 00:00 UTC: 19:00 the day before at GMT-05:00 (code 12), 08:00 in Beijing (code 56).
        QTest::newRow("GMT-5 meeting, Shanghai machine") << QByteArray("Asia/Shanghai") << "12" << "2025-12-31 星期三"
                                                         << "2025-12-31  19:00";
        QTest::newRow("Beijing meeting, New York machine") << QByteArray("America/New_York") << "56" << "2026-01-01 星期四"
                                                           << "2026-01-01  08:00";
    }

    // The window shows its meeting's day in the meeting's zone, as the invitation does, whatever the
    // machine's zone; and it is titled as what it is.
    void meetingZone()
    {
        QFETCH(QByteArray, machineZone);
        QFETCH(QString, meetingZone);
        QFETCH(QString, line);
        QFETCH(QString, invitationTime);
        setTimeZone(machineZone);
        setMeeting(1, false);
        // Has to follow setMeeting(), which blanks the record, and come before refill(), which
        // shows it.
        DataCenter::instance()->currentMeeting.inviteInfo.timeZoneID = meetingZone;
        refill();
        // Built while the machine's zone is still the foreign one, so the invitation's time is
        // tested under the same condition as the window's date.
        const QString invitation = Utils::meetingInvitationText(m_user.username, true, DataCenter::instance()->currentMeeting.invitationContent());
        setTimeZone("Asia/Shanghai");
        QCOMPARE(text("labelDate"), line);
        QVERIFY2(invitation.contains(QStringLiteral("会议时间：") + invitationTime), qPrintable(invitation));
        QCOMPARE(m_wnd->windowTitle(), QStringLiteral("会议信息"));
    }

    void hostEye()
    {
        setMeeting(1, false);
        refill();
        auto* edit = child<QLineEdit>("lineEditHostPwd");
        auto* eye = child<QPushButton>("pushButtonHostEye");
        // text() gives the real content even while the field shows it masked, so the echo mode is
        // checked separately.
        QCOMPARE(edit->text(), QStringLiteral("h-secret"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // A new update masks it again.
        QTest::mouseClick(eye, Qt::LeftButton);
        refill();
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // The checked state of the eye goes with the masked password, so an update has to reset
        // the button together with the field.
        QVERIFY(eye->isChecked());
    }

    void copy_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("guest");
        QTest::newRow("guest") << "pushButtonGuestCopy" << true;
        QTest::newRow("audience") << "pushButtonAudienceCopy" << false;
    }

    void copy()
    {
        QFETCH(QString, button);
        QFETCH(bool, guest);
        // A host's webinar is a case in which both copy buttons are shown, so one setup serves
        // both rows.
        setMeeting(1, true);
        refill();
        // Drops the calls recorded so far, so that the count of one toast below belongs to this
        // click alone.
        meetsdkcontrol::clearCalls();
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        const QString expected = Utils::meetingInvitationText(m_user.username, guest, DataCenter::instance()->currentMeeting.invitationContent());
        // Guards the test itself: if the guest and audience invitations were equal, a button that
        // copied the wrong one would go unnoticed.
        QVERIFY(expected != Utils::meetingInvitationText(m_user.username, !guest, DataCenter::instance()->currentMeeting.invitationContent()));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        const std::vector<meetsdkcontrol::RecordedCall> toasts = meetsdkcontrol::calls("ShowToast");
        QCOMPARE(int(toasts.size()), 1);
        const meetsdkagent::MeetToastParam* toast = reinterpret_cast<const meetsdkagent::MeetToastParam*>(toasts.at(0).blocks.at(0).data());
        QCOMPARE(QString::fromUtf8(toast->text), QStringLiteral("会议邀请已复制到剪切板"));
        QCOMPARE(toast->seconds, 2);
    }
};

// Painted at four times the pixel density, so that the small codes have whole pixels per module for
// the reader; logical sizes stay as they are.
int main(int argc, char** argv)
{
    // Qt reads this when the application object is built, so it has to be set first.
    qputenv("QT_SCALE_FACTOR", "4");
    QApplication app(argc, argv);
    // Declared after the application, so it and any window it still holds are destroyed before the
    // application is.
    TstExternalConfInfoWnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_externalconfinfownd.moc"
