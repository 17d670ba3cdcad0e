// The quick-meeting panel on its own: what it hands over for each choice of the form, its refusals, the
// heights per account kind, the media boxes from the settings, the field limits, the copy button, the
// button switch, the help bubbles and the way back after a failed start.
#include "PanelFixture.h"
#include "platform/bridge/EngineConfParam.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/PasswordTips.h"
#include "Video/MeetFast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {
// What the panel passed to its starter. Each call overwrites the record and adds to the count, so
// a case sees the last start and how many there were.
struct Start
{
    int calls = 0;
    EngineConfParam record;
    bool report = false;
    // Kept rather than run, so a case decides when the start ends and how: -1 brings the panel
    // back, 0 leaves it hidden.
    std::function<void(int)> callback;
};
} // namespace

class TstMeetFast : public QObject
{
    Q_OBJECT
private:
    // Owns the user whose address DataCenter holds. Declared before the panel, so it is destroyed
    // after it.
    PanelFixture fx;
    // Built anew by init() and freed by cleanup(). A case may reset it early, because resetting an
    // empty pointer does nothing.
    std::unique_ptr<MeetFast> panel;
    Start start;

    // Looked up by object name on each call, since the panel is replaced for each case and a
    // stored pointer would dangle. A missing name ends the run through qFatal in child().
    DropEditor* subject() { return PanelFixture::child<DropEditor>(panel.get(), "lineEdit_MeetName"); }
    DropEditor* password() { return PanelFixture::child<DropEditor>(panel.get(), "passwd_edit"); }
    QCheckBox* box(const char* name) { return PanelFixture::child<QCheckBox>(panel.get(), name); }
    QRadioButton* radio(const char* name) { return PanelFixture::child<QRadioButton>(panel.get(), name); }
    QPushButton* enter() { return PanelFixture::child<QPushButton>(panel.get(), "meet_enter"); }
    QWidget* joinZone() { return PanelFixture::child<QWidget>(panel.get(), "widgetJoinZone"); }

    // Resets before showing, so that the account and settings a case has just changed reach the
    // form. A failed QVERIFY returns from this helper only, not from its caller.
    void open()
    {
        panel->resetForm();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    }

private slots:
    // Uses the default `fresh` start, which gives this test its own home, settings file and log.
    // If it fails, QTest runs none of the cases.
    void initTestCase() { QVERIFY(fx.start()); }

    // Runs before each data row. The user, the engine state and the settings outlive the panel, so
    // what an earlier row changed has to be put back here. The two enterMeet keys are not reset;
    // cases that depend on them write them.
    void init()
    {
        fx.user.trialFlag = 0;
        fx.user.userFunction.canCloudRecording = false;
        meetsdkcontrol::setUserState(0);
        // A null string removes the key, so cases begin with the setting missing, not empty.
        PanelFixture::setSetting(QStringLiteral("Meeting/smart_record"), QString());
        start = Start();
        panel = std::make_unique<MeetFast>();
        // Takes the place of the real start: it notes the arguments and returns 0 at once. The
        // lambda writes through `this`, so the test object has to outlive the panel.
        panel->setCreateStarter([this](const EngineConfParam& record, std::function<void(int)> callback, bool report) {
            ++start.calls;
            start.record = record;
            start.report = report;
            start.callback = std::move(callback);
            return 0;
        });
        open();
    }

    // QTest calls this after a failed case as well, so toasts and boxes from one row are not
    // counted in the next.
    void cleanup()
    {
        panel.reset();
        ShownToUser::clear();
    }

    // The first six columns are what the user and settings supply, the last five what the record
    // must carry. Restriction 0 stands for everyone, 2 for the own company and 3 for invited
    // people.
    void handsOverTheFormsChoices_data()
    {
        QTest::addColumn<int>("trialFlag");
        QTest::addColumn<QString>("typedSubject");
        QTest::addColumn<QString>("scope");       // radio button to select, empty: leave
        QTest::addColumn<QString>("guestPassword"); // null: switch off
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("smartRecord");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("restriction");
        QTest::addColumn<QString>("sentPassword");
        QTest::addColumn<QString>("vmrId");
        QTest::addColumn<bool>("autoRecord");

        QTest::newRow("enterprise, everyone") << 0 << "周例会" << "" << QString() << false << "true"
                                             << "周例会" << 0 << "" << "" << true;
        // A stored "1" does not switch automatic recording on, although recording is permitted in
        // each row; the row above shows that "true" does.
        QTest::newRow("enterprise, own company") << 0 << "周例会" << "radioButtonCom" << QString() << false << "1"
                                                 << "周例会" << 2 << "" << "" << false;
        // Four digits are the shortest password that is accepted; the next row has the longest,
        // sixteen.
        QTest::newRow("enterprise, invited, password") << 0 << "评审" << "radioButtonInvite" << "1234" << false << ""
                                                       << "评审" << 3 << "1234" << "" << false;
        QTest::newRow("sixteen digit password") << 0 << "评审" << "" << "1234567890123456" << false << ""
                                                << "评审" << 0 << "1234567890123456" << "" << false;
        // Only the outer blanks go; the one between the two words stays.
        QTest::newRow("blanks around the subject") << 0 << "  季度 复盘  " << "" << QString() << false << ""
                                                   << "季度 复盘" << 0 << "" << "" << false;
        // The personal room: its number, no guest password (even typed before) and no restriction.
        QTest::newRow("personal number") << 0 << "周例会" << "radioButtonCom" << "4321" << true << ""
                                         << "周例会" << 0 << "" << "vmr-5501" << false;
        // The radio button is set although this account kind is not offered the scope, and the
        // record must still say 0.
        QTest::newRow("personal free account") << 1 << "周例会" << "radioButtonInvite" << QString() << false << ""
                                               << "周例会" << 0 << "" << "" << false;
        QTest::newRow("province paid account") << 2 << "周例会" << "radioButtonCom" << QString() << false << ""
                                               << "周例会" << 0 << "" << "" << false;
        // Only the restriction is dropped for this account kind; the guest password is still sent.
        QTest::newRow("personal paid account") << 3 << "周例会" << "radioButtonCom" << "8888" << false << ""
                                               << "周例会" << 0 << "8888" << "" << false;
    }

    // Fills the form the way a user would, clicks the button and compares the record with the row.
    // Text goes in key by key through the inner line edit, so the limits on typing apply.
    void handsOverTheFormsChoices()
    {
        QFETCH(int, trialFlag);
        QFETCH(QString, typedSubject);
        QFETCH(QString, scope);
        QFETCH(QString, guestPassword);
        QFETCH(bool, personal);
        QFETCH(QString, smartRecord);
        // Account and settings must be in place before open(), whose reset reads them; init() has
        // already opened the panel once with the defaults.
        fx.user.trialFlag = trialFlag;
        fx.user.userFunction.canCloudRecording = true;
        PanelFixture::setSetting(QStringLiteral("Meeting/smart_record"), smartRecord);
        // The two keys get opposite values, so mixing up microphone and camera would fail the
        // checks below.
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_stopAudio"), QStringLiteral("true"));
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_openCamera"), QStringLiteral("false"));
        open();

        // The reset has filled in a default subject, and typing would add to it.
        subject()->clear();
        PanelFixture::type(subject()->lineEdit(), typedSubject);
        if (!scope.isEmpty())
            radio(scope.toLatin1().constData())->setChecked(true);
        // A null password leaves the switch off. Ticking the box fills in six digits, so the field
        // is emptied before typing.
        if (!guestPassword.isNull()) {
            box("password")->setChecked(true);
            password()->clear();
            PanelFixture::type(password()->lineEdit(), guestPassword);
        }
        // Ticked last, because it clears the password switch and sets the scope back to everyone.
        // In the "personal number" row "4321" and the own-company scope are chosen first, yet the
        // record has an empty password and restriction 0.
        if (personal)
            box("personal")->setChecked(true);
        QTest::mouseClick(enter(), Qt::LeftButton);

        QCOMPARE(start.calls, 1);
        QVERIFY(start.report);
        QVERIFY(!panel->isVisible());
        const EngineConfParam& r = start.record;
        QTEST(r.subject, "subject");
        // The field is compared as well: the trimmed subject is written back to it, not just sent.
        QTEST(subject()->text(), "subject");
        QTEST(r.callInRestriction, "restriction");
        QTEST(r.password, "sentPassword");
        QTEST(r.vmrId, "vmrId");
        QTEST(r.autoRecord, "autoRecord");
        QVERIFY(r.microphoneOn);
        QVERIFY(!r.cameraOn);
        QVERIFY(r.cloudRecordAllowed);
        // The only attendee is the logged-in user, with the values the fixture gave it.
        QCOMPARE(r.attendees.size(), 1);
        QCOMPARE(r.attendees[0].name, QStringLiteral("张晓明"));
        QCOMPARE(r.attendees[0].accountId, QStringLiteral("acc-1001"));
        QCOMPARE(r.attendees[0].corpId, QStringLiteral("corp-77"));
        QCOMPARE(r.attendees[0].businessType, QStringLiteral("DESKTOP_CLIENT"));
        QVERIFY(r.conferenceId.isEmpty());
        QVERIFY(r.random.isEmpty());
    }

    // Each row expects either a toast or a box title, not both. An empty focus means the focus is
    // not checked.
    void refusesWhatCannotStart_data()
    {
        QTest::addColumn<QString>("typedSubject");
        QTest::addColumn<QString>("guestPassword"); // null: switch off
        QTest::addColumn<bool>("inMeeting");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("focus");

        QTest::newRow("blank subject") << "    " << QString() << false << "会议主题不能为空" << QString() << "lineEditLeft";
        QTest::newRow("three digit password") << "周会" << "123" << false << "请输入4-16位数字密码" << QString() << "password";
        // Empty but not null: the switch is on and the field cleared, so the length rule applies,
        // unlike in the rows with the switch off.
        QTest::newRow("blank password") << "周会" << "" << false << "请输入4-16位数字密码" << QString() << "password";
        QTest::newRow("already in a meeting") << "周会" << QString() << true << QString() << "您已经在会议中" << QString();
    }

    // A refusal must not call the starter, must leave the panel open and must show exactly the one
    // message of the row.
    void refusesWhatCannotStart()
    {
        QFETCH(QString, typedSubject);
        QFETCH(QString, guestPassword);
        QFETCH(bool, inMeeting);
        QFETCH(QString, toast);
        QFETCH(QString, box);
        QFETCH(QString, focus);
        meetsdkcontrol::setUserState(inMeeting ? 1 : 0);
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks need this.
        panel->activateWindow();
        subject()->clear();
        PanelFixture::type(subject()->lineEdit(), typedSubject);
        if (!guestPassword.isNull()) {
            // `this->` is needed because the fetched column `box` hides the method of that name.
            this->box("password")->setChecked(true);
            password()->clear();
            PanelFixture::type(password()->lineEdit(), guestPassword);
        }
        QTest::mouseClick(enter(), Qt::LeftButton);

        QCOMPARE(start.calls, 0);
        QVERIFY(panel->isVisible());
        QCOMPARE(ShownToUser::toasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        QCOMPARE(ShownToUser::openBoxTitle(), box);
        if (!focus.isEmpty()) {
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
        // A subject of blanks only is also wiped: the four typed spaces leave an empty field.
        if (typedSubject.trimmed().isEmpty())
            QCOMPARE(subject()->text(), QString());
    }

    // The scope zone accounts for the difference in height: 462 with it, 410 without, so 52
    // pixels.
    void heightAndScopeFollowTheAccountKind_data()
    {
        QTest::addColumn<int>("trialFlag");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scopeShown");
        QTest::newRow("enterprise") << 0 << 462 << true;
        QTest::newRow("personal free") << 1 << 410 << false;
        QTest::newRow("province paid") << 2 << 410 << false;
        QTest::newRow("personal paid") << 3 << 410 << false;
    }

    void heightAndScopeFollowTheAccountKind()
    {
        QFETCH(int, trialFlag);
        fx.user.trialFlag = trialFlag;
        // No new show() is needed: init() left the panel visible, and isVisible() on its children
        // depends on that.
        panel->resetForm();
        QTEST(panel->height(), "height");
        QTEST(joinZone()->isVisible(), "scopeShown");
        // Equal limits mean the height is fixed and the user cannot drag it.
        QCOMPARE(panel->minimumHeight(), panel->maximumHeight());
        // Ticking and unticking the personal number shows the scope only for enterprise accounts and
        // leaves the height alone.
        box("personal")->setChecked(true);
        QVERIFY(!joinZone()->isVisible());
        QVERIFY(!box("password")->isVisible());
        box("personal")->setChecked(false);
        QTEST(joinZone()->isVisible(), "scopeShown");
        QVERIFY(box("password")->isVisible());
        QTEST(panel->height(), "height");
    }

    // The rows follow QVariant's rule for turning text into a bool: empty, "0" and "false" in any
    // case are false, other text is true.
    void mediaBoxesFollowTheSettings_data()
    {
        QTest::addColumn<QString>("stored"); // null: key missing
        QTest::addColumn<bool>("ticked");
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("other text") << "yes" << true;
    }

    void mediaBoxesFollowTheSettings()
    {
        QFETCH(QString, stored);
        QFETCH(bool, ticked);
        // The microphone key carries "on", not "stopped": it is read as it stands. The other key keeps
        // the opposite, so that a swap of the two would show.
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_stopAudio"), stored);
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_openCamera"), ticked ? QStringLiteral("false") : QStringLiteral("true"));
        panel->resetForm();
        QCOMPARE(box("audio")->isChecked(), ticked);
        QCOMPARE(box("openCamera")->isChecked(), !ticked);
        // Second pass with the row's text in the camera key, so both keys are tried with each
        // value. For "missing" this removes the text written above.
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_openCamera"), stored);
        panel->resetForm();
        QCOMPARE(box("openCamera")->isChecked(), ticked);
    }

    void resetBringsTheStartState()
    {
        // The order matters: ticking the personal number unticks the password and selects
        // everyone, so the scope is changed after it to give the reset something to undo.
        box("password")->setChecked(true);
        box("personal")->setChecked(true);
        radio("radioButtonInvite")->setChecked(true);
        subject()->setText(QStringLiteral("别的"));
        panel->resetForm();
        QCOMPARE(subject()->text(), Utils::defaultMeetingSubject(QStringLiteral("张晓明"), false));
        QVERIFY(!box("password")->isChecked());
        QVERIFY(!password()->isVisible());
        QVERIFY(password()->text().isEmpty());
        QCOMPARE(password()->lineEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(!box("personal")->isChecked());
        QVERIFY(!PanelFixture::child<QLabel>(panel.get(), "label_personalMeetingNumber")->isVisible());
        QVERIFY(PanelFixture::child<QLabel>(panel.get(), "label_personalMeetingNumber")->text().isEmpty());
        QVERIFY(!PanelFixture::child<QPushButton>(panel.get(), "pushButton_personal")->isVisible());
        QVERIFY(radio("radioButtonAll")->isChecked());
        QCOMPARE(panel->windowTitle(), QStringLiteral("快速发会"));

        // Nobody logged in: a reset changes nothing.
        subject()->setText(QStringLiteral("留着"));
        // With no user, neither the reset nor the click may do anything, not even show a toast.
        DataCenter::instance()->userInfo = nullptr;
        panel->resetForm();
        QCOMPARE(subject()->text(), QStringLiteral("留着"));
        QTest::mouseClick(enter(), Qt::LeftButton);
        // Put back before the checks, because a failing check returns at once and would leave the
        // later cases without a user.
        DataCenter::instance()->userInfo = &fx.user;
        QCOMPARE(start.calls, 0);
        QVERIFY(ShownToUser::toasts().isEmpty());
    }

    void fieldLimits()
    {
        subject()->clear();
        // Twenty-three characters are typed; the last three must not get in.
        PanelFixture::type(subject()->lineEdit(), QStringLiteral("一二三四五六七八九十一二三四五六七八九十多出来"));
        QCOMPARE(subject()->text().size(), 20);
        box("password")->setChecked(true);
        // Switching the password on fills six digits, which pass.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(password()->text()).hasMatch());
        QVERIFY(password()->isVisible());
        password()->clear();
        // The letters and the dash are dropped, which leaves 18 digits, and the first 16 of them
        // are kept.
        PanelFixture::type(password()->lineEdit(), QStringLiteral("12ab34-56789012345678"));
        QCOMPARE(password()->text(), QStringLiteral("1234567890123456"));
        box("password")->setChecked(false);
        QVERIFY(!password()->isVisible());
    }

    // Password and scope are changed first so that ticking the personal number has something to
    // clear. The label shows personalMeetingId, whereas the started record carries meetingRoomId.
    void personalNumberShownAndCopied()
    {
        box("password")->setChecked(true);
        radio("radioButtonCom")->setChecked(true);
        box("personal")->setChecked(true);
        auto* number = PanelFixture::child<QLabel>(panel.get(), "label_personalMeetingNumber");
        QVERIFY(number->isVisible());
        QCOMPARE(number->text(), QStringLiteral("8881234567"));
        QVERIFY(!box("password")->isChecked());
        QVERIFY(radio("radioButtonAll")->isChecked());
        QTest::mouseClick(PanelFixture::child<QPushButton>(panel.get(), "pushButton_personal"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("8881234567"));
        QCOMPARE(ShownToUser::toasts(), QStringList{QStringLiteral("会议号已复制到剪切板")});
    }

    // Follows one panel through a failed start, a successful one and a callback that comes too
    // late. The sent subject survives the failure and a close, until the next reset brings the
    // default.
    void aFailedStartBringsThePanelBackForOneReset()
    {
        subject()->setText(QStringLiteral("  项目启动会 "));
        QTest::mouseClick(enter(), Qt::LeftButton);
        QCOMPARE(start.calls, 1);
        QVERIFY(!panel->isVisible());
        // The user types elsewhere meanwhile; the failure brings back what was sent.
        subject()->setText(QStringLiteral("改过"));
        start.callback(-1);
        QVERIFY(panel->isVisible());
        QCOMPARE(subject()->text(), QStringLiteral("项目启动会"));
        panel->close();
        QVERIFY(!panel->isVisible());
        QCOMPARE(subject()->text(), QStringLiteral("项目启动会"));
        panel->resetForm();
        QCOMPARE(subject()->text(), Utils::defaultMeetingSubject(QStringLiteral("张晓明"), false));

        // A start that reached the engine leaves the panel hidden and the subject to the next reset.
        QTRY_VERIFY(enter()->isEnabled()); // the guard of the first click is over
        // Shown without a reset, so the subject set next is the one that is sent.
        panel->show();
        subject()->setText(QStringLiteral("成功的会"));
        QTest::mouseClick(enter(), Qt::LeftButton);
        QCOMPARE(start.calls, 2);
        start.callback(0);
        QVERIFY(!panel->isVisible());
        panel->resetForm();
        QCOMPARE(subject()->text(), Utils::defaultMeetingSubject(QStringLiteral("张晓明"), false));

        // A callback arriving after the panel is gone does nothing.
        auto late = start.callback;
        // The copied callback outlives the panel here, so it must notice that the panel is gone.
        panel.reset();
        late(-1);
    }

    void secondClickWithinTheGuardIsIgnored()
    {
        QTest::mouseClick(enter(), Qt::LeftButton);
        QVERIFY(!enter()->isEnabled());
        // click() does nothing on a disabled button, so the count stays at 1. The button comes
        // back by itself once events are processed, which the last line waits for.
        enter()->click();
        QCOMPARE(start.calls, 1);
        QTRY_VERIFY_WITH_TIMEOUT(enter()->isEnabled(), TestWaits::kEventMs);
    }

    // The signals are emitted on the shared DataCenter, and the panel must have reacted by the
    // time emit returns. The style is checked too, since the button has to look disabled as well
    // as be so.
    void buttonFollowsTheEntrySwitch()
    {
        emit DataCenter::instance()->enterMeetingBtnEnable(false);
        QVERIFY(!enter()->isEnabled());
        QVERIFY(enter()->styleSheet().contains(QStringLiteral("background: #D3D3D3;")));
        emit DataCenter::instance()->enterMeetingBtnEnable(true);
        QVERIFY(enter()->isEnabled());
        QVERIFY(enter()->styleSheet().contains(QStringLiteral("background: #0894F7;")));
        emit DataCenter::instance()->logoutClosePopWindow();
        QVERIFY(!panel->isVisible());
    }

    void helpBubblesFollowThePointer_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("image");
        QTest::newRow("personal number") << "label_personal" << ":/res/main/meet/personalMeetingNumber.png";
        QTest::newRow("join scope") << "labelZoneTipIcon" << ":/res/main/meet/joinZone.png";
        QTest::newRow("subject rules") << "label_topic" << ":/res/main/meet/leftArrow.png";
    }

    // Enter and leave events are sent straight to the label, so the real pointer plays no part.
    // One bubble serves all three labels and changes its picture and place.
    void helpBubblesFollowThePointer()
    {
        QFETCH(QString, anchor);
        auto* label = PanelFixture::child<QLabel>(panel.get(), anchor.toLatin1().constData());
        QVERIFY(!label->pixmap()->isNull());
        PasswordTips* tips = panel->helpBubble();
        QEvent enterEvent(QEvent::Enter);
        QApplication::sendEvent(label, &enterEvent);
        QVERIFY(tips->isVisible());
        QTEST(tips->imagePath(), "image");
        const QPoint at = label->mapToGlobal(QPoint(0, 0));
        // The subject bubble stands 3 pixels right of its label and starts 19 above its top. The
        // others are centred above: a label at (100, 300), 20 wide, with a bubble of 200 by 80
        // gives x = 100 + 10 - 100 = 10 and y = 300 - 80 - 3 = 217.
        if (anchor == QLatin1String("label_topic"))
            QCOMPARE(tips->pos(), QPoint(at.x() + label->width() + 3, at.y() - 19));
        else
            QCOMPARE(tips->pos(), QPoint(at.x() + label->width() / 2 - tips->width() / 2, at.y() - tips->height() - 3));
        QEvent leaveEvent(QEvent::Leave);
        QApplication::sendEvent(label, &leaveEvent);
        QVERIFY(!tips->isVisible());
    }
};

QTEST_MAIN(TstMeetFast)
#include "tst_meetfast.moc"
