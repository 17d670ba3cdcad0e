/*
 * Drives the live settings window through its real controls and compares what it shows, what it
 * has saved and what record it would send. The tests keep two states apart: the current input, and
 * the values last confirmed with OK, which a close brings back. A fresh window is built before
 * each test function and data row, so confirmed values do not leak from one to the next. Boxes and
 * opened addresses are read from recorders outside the window, which have to be cleared between
 * checks.
 */
#include "DataCenter.h"
#include "Meet/LiveDtoBean.h"
#include "Meet/LiveSetting.h"
#include "ProgramCalls.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The live settings window: its password rule, the confirmed values a close brings back, its record.
class TstLiveSetting : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<LiveSetting> m_panel;
    ProgramCalls m_programs;

    // Looks a control up by object name and type. The result is null when either does not match,
    // and the helpers below use it unchecked, so a renamed control in the form stops the run right
    // here.
    template <class T = QWidget>
    T* part(const char* name) { return m_panel->findChild<T*>(QLatin1String(name)); }
    QCheckBox* passwordSwitch() { return part<QCheckBox>("checkBox_password"); }
    QLineEdit* passwordEdit() { return part<LineEditWithIcon>("lineEdit")->lineEdit(); }
    void confirm() { QTest::mouseClick(part<QPushButton>("pushButton_ok"), Qt::LeftButton); }
    // Replaces the password with the given text. The switch has to go on first because the field
    // is disabled while it is off, and a disabled field takes no keys. The click lands 10 px from
    // the left edge, on the box and its label, since the middle of a wide check box may be empty
    // space.
    void typePassword(const QString& text)
    {
        if (!passwordSwitch()->isChecked())
            QTest::mouseClick(passwordSwitch(), Qt::LeftButton, {}, QPoint(10, passwordSwitch()->height() / 2));
        passwordEdit()->clear();
        // Keys for what a keyboard types; Chinese arrives through the input method, as committed text.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(passwordEdit(), text);
        else
            passwordEdit()->insert(text);
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        // agreement() expects the opened address to start with this base, so both have to change
        // together.
        DataCenter::instance()->serverInfo.serverBaseUrl = QStringLiteral("https://service.example:8443");
    }
    void cleanupTestCase() {}
    void init()
    {
        m_panel = std::make_unique<LiveSetting>();
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    void cleanup()
    {
        // The box title recorded for one data row would otherwise be read by the next: pattern()
        // expects an empty title when the password is accepted.
        ShownToUser::clear();
        m_panel.reset();
    }

    void start()
    {
        QCOMPARE(m_panel->windowTitle(), QStringLiteral("更多直播设置"));
        QCOMPARE(m_panel->windowModality(), Qt::ApplicationModal);
        QVERIFY(!passwordSwitch()->isChecked());
        QVERIFY(!part("lineEdit")->isEnabled());
        QVERIFY(part<QRadioButton>("radioButton_SD")->isChecked());
        QCOMPARE(passwordEdit()->echoMode(), QLineEdit::Password);
    }

    // 4 to 6 ASCII letters and digits; a 7th character is not taken.
    void pattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("4 digits") << "1234" << "1234" << true;
        QTest::newRow("6 mixed case") << "aB3dE9" << "aB3dE9" << true;
        QTest::newRow("5 letters") << "Hello" << "Hello" << true;
        // The seventh key is dropped while typing: "abc1234" leaves "abc123", which has six
        // characters and passes. Over-long input is therefore shortened and not refused.
        QTest::newRow("7 typed, 6 taken") << "abc1234" << "abc123" << true;
        QTest::newRow("3 characters") << "ab1" << "ab1" << false;
        QTest::newRow("underscore") << "ab_12" << "ab_12" << false;
        QTest::newRow("blank") << "ab 12" << "ab 12" << false;
        QTest::newRow("Chinese") << "密码12" << "密码12" << false;
        // typePassword() has switched the password on, so an empty field breaks the rule. With the
        // switch off, OK closes without looking at the field.
        QTest::newRow("empty") << "" << "" << false;
    }
    void pattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, accepted);
        typePassword(typed);
        QCOMPARE(passwordEdit()->text(), kept);
        confirm();
        QCOMPARE(m_panel->isVisible(), !accepted);
        QCOMPARE(ShownToUser::openBoxTitle(), accepted ? QString() : QStringLiteral("密码不符合规则，请重新输入"));
        // The saved values move only with an accepted confirmation. After a refusal the fresh
        // window still has its initial state: password off and empty.
        QCOMPARE(m_panel->savedPasswordOn(), accepted);
        QCOMPARE(m_panel->savedPassword(), accepted ? kept : QString());
    }

    // A refused password does not survive the close as a confirmed one.
    void refusedPasswordGoneAfterClose()
    {
        typePassword(QStringLiteral("4321"));
        confirm();
        m_panel->show();
        typePassword(QStringLiteral("no_"));
        confirm();
        // The refusal keeps the window open with "no_" still in the field. The close that follows
        // has to replace it with "4321", confirmed before.
        QVERIFY(m_panel->isVisible());
        ShownToUser::clear();
        m_panel->close();
        QCOMPARE(passwordEdit()->text(), QStringLiteral("4321"));
        QVERIFY(passwordSwitch()->isChecked());
        // liveDto() hands out a bean that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<LiveDtoBean> dto(m_panel->liveDto());
        QCOMPARE(dto->livePassword, QStringLiteral("4321"));
    }

    // Closing with the window's close button brings back the last confirmed values.
    void closeRestores()
    {
        QTest::mouseClick(part<QRadioButton>("radioButton_HD"), Qt::LeftButton);
        typePassword(QStringLiteral("abcd"));
        m_panel->close();
        // Nothing was confirmed yet, so the close falls back to the state start() checks: SD,
        // switch off, empty and disabled field.
        QVERIFY(part<QRadioButton>("radioButton_SD")->isChecked());
        QVERIFY(!passwordSwitch()->isChecked());
        QCOMPARE(passwordEdit()->text(), QString());
        QVERIFY(!part("lineEdit")->isEnabled());

        m_panel->show();
        QTest::mouseClick(part<QRadioButton>("radioButton_HD"), Qt::LeftButton);
        confirm(); // switch off: closes without a check
        QVERIFY(!m_panel->isVisible());
        QVERIFY(part<QRadioButton>("radioButton_HD")->isChecked());
        QCOMPARE(passwordEdit()->echoMode(), QLineEdit::Password);
    }

    // Switching the password off empties and disables the field.
    void switchOff()
    {
        typePassword(QStringLiteral("1234"));
        QTest::mouseClick(passwordSwitch(), Qt::LeftButton, {}, QPoint(10, passwordSwitch()->height() / 2));
        QVERIFY(!passwordSwitch()->isChecked());
        QCOMPARE(passwordEdit()->text(), QString());
        QVERIFY(!part("lineEdit")->isEnabled());
    }

    void setDataAndRecord_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sentPassword");
        QTest::newRow("off, SD") << false << "SD" << "" << "";
        QTest::newRow("on, HD") << true << "HD" << "x9Y8" << "x9Y8";
        // A password passed along with the switch off is dropped: the field stays empty and "abcd"
        // does not reach the record.
        QTest::newRow("off, HD, a password") << false << "HD" << "abcd" << "";
    }
    void setDataAndRecord()
    {
        QFETCH(bool, on);
        QFETCH(QString, quality);
        QFETCH(QString, password);
        QFETCH(QString, sentPassword);
        m_panel->setData(on, quality, password);
        QCOMPARE(passwordSwitch()->isChecked(), on);
        QCOMPARE(part("lineEdit")->isEnabled(), on);
        QCOMPARE(passwordEdit()->text(), on ? password : QString());
        QCOMPARE(part<QRadioButton>("radioButton_SD")->isChecked(), quality == QLatin1String("SD"));
        std::unique_ptr<LiveDtoBean> dto(m_panel->liveDto());
        QCOMPARE(dto->livePassword, sentPassword);
        QCOMPARE(dto->liveVideoType, quality);
        QCOMPARE(dto->status, QStringLiteral("WAIT"));
        // Without a password the key is left out of the JSON altogether, rather than sent as an
        // empty string.
        QCOMPARE(dto->toJson().contains(QStringLiteral("livePassword")), !sentPassword.isEmpty());
        QCOMPARE(m_panel->savedStandardDefinition(), quality == QLatin1String("SD"));
    }

    // OK tells a holder that asked for it.
    void notifyOnConfirm()
    {
        QSignalSpy added(m_panel.get(), &LiveSetting::addLiveSignal);
        // The switch is off, so this OK succeeds and closes the window. The count of 0 therefore
        // shows the missing request for a notice, not a refusal.
        confirm();
        QCOMPARE(added.count(), 0);
        m_panel->show();
        m_panel->setNotifyOnConfirm(true);
        // Two characters are too few. Even with the notice asked for, a refused OK must not emit
        // the signal; "1a2b" then emits it once.
        typePassword(QStringLiteral("1a"));
        confirm();
        QCOMPARE(added.count(), 0);
        ShownToUser::clear();
        typePassword(QStringLiteral("1a2b"));
        confirm();
        QCOMPARE(added.count(), 1);
    }

    void agreement()
    {
        m_programs.clear();
        QTest::mouseClick(part<QPushButton>("pushButton_agree"), Qt::LeftButton);
        QCOMPARE(m_programs.opened(), QStringList{"https://service.example:8443/liveProtocol"});
    }
};

QTEST_MAIN(TstLiveSetting)
#include "tst_livesetting.moc"
