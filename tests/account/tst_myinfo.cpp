// The my-info card against the local HTTPS service, offscreen: what it shows for each account kind (edit
// button, orders row, plan badge with the end date the service's permission answer gives), the name and
// the account as plain, shortened text, what each row opens and that the card then goes, a rename notice
// from another thread, the English texts, and the avatar choice with the home page's avatar.
#include "AccountEnv.h"
#include "AppLog.h"
#include "ConfigFile.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "MeetEngineStandIn.h"
#include "Settings/AccountWindows.h"
#include "Settings/BindMailbox.h"
#include "Settings/BindMailboxChange.h"
#include "Settings/IOTInfo.h"
#include "Settings/logOut.h"
#include "Settings/ModifyPwd.h"
#include "Settings/MyInfo.h"
#include "Settings/Settings.h"
#include "Settings/SettingAccountManager.h"
#include "Settings/SettingsProfile.h"
#include "Tools/widgets/DialogHost.h"
#include "translation/translateText.h"

#include <QImage>
#include <QLabel>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThread>

namespace {
const QString kEnterprise = QStringLiteral("13800000001");
const QString kFree = QStringLiteral("13900000002");
const QString kPaid = QStringLiteral("15800000004");
const QString kProvince = QStringLiteral("15800000005");
const QString kPaidEnd = QStringLiteral("2027-06-30 23:59:59"); // the service's plan end of kPaid
const QString kProfileKey = QStringLiteral("General/profile_index");

template <class T>
T* child(QWidget* w, const QString& name)
{
    T* found = w->findChild<T*>(name);
    if (!found)
        qFatal("no %s", qPrintable(name));
    return found;
}
QPushButton* button(QWidget* w, const QString& name) { return child<QPushButton>(w, name); }
QLabel* label(QWidget* w, const QString& name) { return child<QLabel>(w, name); }

// The right-hand text of a card row.
QString rowNote(QWidget* card, const QString& row)
{
    return child<QLabel>(button(card, row), QStringLiteral("Text2_Label"))->text();
}

// Centred across `on` and, as far as the screen lets it, along it too (a window taller than the room
// below the centre is kept on the screen).
bool centredOn(QWidget* window, QWidget* on)
{
    const QRect frame = window->frameGeometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint d = frame.center() - on->frameGeometry().center();
    const bool along = qAbs(d.y()) <= 1 || frame.bottom() == area.bottom() || frame.top() == area.top();
    return qAbs(d.x()) <= 1 && along && area.contains(frame);
}
} // namespace

class TstMyInfo : public QObject
{
    Q_OBJECT
private:
    AccountEnv m_env;
    std::unique_ptr<MyInfo> m_card;

    LocalService& service() { return m_env.service(); }
    static DataCenter* dc() { return DataCenter::instance(); }
    MainWindow* mainWindow() { return m_env.fixture.window.get(); }

    // `mobile` logged in, with the plan end date of its own permission answer.
    void logIn(const QString& mobile)
    {
        m_env.fixture.logIn(mobile);
        dc()->requestAssist();
        const QString end = service().data().section(QStringLiteral("planEnds")).value(mobile).toString();
        if (!end.isEmpty())
            QTRY_COMPARE(dc()->userInfo->iotInfo.endTime, end);
    }

    void showCard()
    {
        m_card->updateUI();
        m_card->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_card.get()));
    }

    QPushButton* badgePicture() { return button(m_card->badge(), QStringLiteral("pushButton")); }

    // A text of the badge as the user sees it: shown, inside the badge, not cut, and drawn (pixels near
    // its colour in its place when the badge is grabbed).
    static void checkShownText(QWidget* badge, QLabel* text, const QString& expected, const QColor& colour)
    {
        QVERIFY(text);
        QVERIFY(text->isVisible());
        QCOMPARE(text->text(), expected);
        QVERIFY2(badge->rect().contains(text->geometry()), qPrintable(text->objectName()));
        QVERIFY2(text->fontMetrics().horizontalAdvance(expected) <= text->width(), qPrintable(expected));
        const QImage drawn = badge->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = drawn.devicePixelRatio();
        int ink = 0;
        const QRect area = text->geometry();
        for (int y = int(area.top() * scale); y <= int(area.bottom() * scale) && y < drawn.height(); ++y) {
            for (int x = int(area.left() * scale); x <= int(area.right() * scale) && x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 90)
                    ++ink;
            }
        }
        QVERIFY2(ink >= expected.size() * 4, qPrintable(QStringLiteral("%1: %2 pixels of its colour").arg(expected).arg(ink)));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        DialogHost::setWindow(mainWindow());
        // The SDK channel beside the program's, where the test reads both.
        Logger::instance()->openChannel(1, AppLog::dir(), QStringLiteral("qvm_sdk"));
    }

    void cleanupTestCase()
    {
        m_card.reset();
        m_env.stop();
    }

    void init()
    {
        service().clearScripts();
        m_card = std::make_unique<MyInfo>();
    }

    void cleanup()
    {
        AccountEnv::clearScreen();
        m_card.reset();
        meetsdkcontrol::setUserState(0);
        translateLanguage = QStringLiteral("cn");
    }

    // By the account kind: the edit button and the orders row for personal accounts only, and the badge;
    // a kind the card does not know shows no badge, even right after a paid user's.
    void accountKinds_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<int>("trialFlag");  // -1: as seeded
        QTest::addColumn<bool>("afterPaid"); // the card showed the paid user just before
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("picture"); // empty: no badge
        QTest::addColumn<QString>("date");    // empty: no date label
        QTest::addColumn<QString>("plan");    // the plan's name on the badge
        QTest::newRow("0 enterprise") << kEnterprise << -1 << false << false << "iot_enterprise" << "" << "企业版";
        QTest::newRow("1 personal free") << kFree << -1 << false << true << "iot_personfree" << "" << "个人免费版";
        QTest::newRow("2 province paid") << kProvince << -1 << false << false << "iot_provincepay" << "" << "省份付费版";
        QTest::newRow("3 personal paid") << kPaid << -1 << false << true << "iot_personpay" << QStringLiteral("有效期至：") + kPaidEnd
                                         << "个人付费版";
        QTest::newRow("9 unknown") << kFree << 9 << false << false << "" << "" << "";
        QTest::newRow("9 after personal paid") << kPaid << 9 << true << false << "" << "" << "";
    }
    void accountKinds()
    {
        QFETCH(QString, mobile);
        QFETCH(int, trialFlag);
        QFETCH(bool, afterPaid);
        QFETCH(bool, personal);
        QFETCH(QString, picture);
        QFETCH(QString, date);
        QFETCH(QString, plan);
        if (afterPaid) {
            logIn(kPaid);
            showCard();
            QVERIFY(m_card->badge()->dateLabel()->isVisible());
        }
        logIn(mobile);
        if (trialFlag >= 0)
            dc()->userInfo->trialFlag = trialFlag;
        showCard();
        QCOMPARE(button(m_card.get(), QStringLiteral("edit"))->isVisible(), personal);
        QCOMPARE(button(m_card.get(), QStringLiteral("pushButton_order"))->isVisible(), personal);
        QCOMPARE(m_card->badge()->isVisible(), !picture.isEmpty());
        if (!picture.isEmpty())
            QVERIFY2(badgePicture()->styleSheet().contains(QStringLiteral("/res/settings/%1.png").arg(picture)),
                     qPrintable(badgePicture()->styleSheet()));
        QCOMPARE(m_card->badge()->dateLabel()->isVisible(), !date.isEmpty());
        if (!date.isEmpty())
            QCOMPARE(m_card->badge()->dateLabel()->text(), date);
        // The plan's name and its end date read on the badge, taken from the login record.
        if (!plan.isEmpty())
            checkShownText(m_card->badge(), m_card->badge()->findChild<QLabel*>(QStringLiteral("label_plan")), plan, QColor(0x1D, 0x23, 0x41));
        if (!date.isEmpty())
            checkShownText(m_card->badge(), m_card->badge()->dateLabel(), date, QColor(0x08, 0x94, 0xF7));
        // Never shown, never an entry; the avatar button opens the avatar choice.
        QVERIFY(!label(m_card.get(), QStringLiteral("IDVerification"))->isVisible());
        QVERIFY(button(m_card.get(), QStringLiteral("pushButton_editHead"))->isEnabled());
    }

    // The name cut to 85 pixels on one line, in full as the tool tip; the account masked; both as text.
    void nameAndAccount_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("accountText");
        QTest::newRow("short name") << "张三" << "13900000002" << "账号：139****0002";
        QTest::newRow("wide name") << "一个非常非常长的测试用户名字" << "abc123" << "账号：abc123";
        QTest::newRow("several lines") << "第一行\n第二行" << "" << "账号：";
        QTest::newRow("markup") << "<b>粗</b><img src=x>" << "a<b>cdefgh" << "账号：a<b****efgh";
    }
    void nameAndAccount()
    {
        QFETCH(QString, name);
        QFETCH(QString, account);
        QFETCH(QString, accountText);
        logIn(kFree);
        dc()->userInfo->username = name;
        dc()->userInfo->account = account;
        showCard();
        QLabel* shown = label(m_card.get(), QStringLiteral("username"));
        const QString text = shown->text();
        QCOMPARE(shown->textFormat(), Qt::PlainText);
        QVERIFY(!text.contains(QLatin1Char('\n')));
        QVERIFY2(shown->fontMetrics().horizontalAdvance(text) <= 85, qPrintable(text));
        const QString firstLine = name.section(QLatin1Char('\n'), 0, 0);
        if (name.contains(QLatin1Char('\n')))
            QVERIFY2(text.endsWith(QLatin1String("...")) && firstLine.startsWith(text.left(1)), qPrintable(text));
        else if (shown->fontMetrics().horizontalAdvance(name) <= 85)
            QCOMPARE(text, name);
        else
            QVERIFY2(text.endsWith(QChar(0x2026)) && name.startsWith(text.chopped(1)), qPrintable(text));
        // The whole name, shown as text even where it looks like markup.
        const QString tip = shown->toolTip();
        QCOMPARE(Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip, name);
        QCOMPARE(label(m_card.get(), QStringLiteral("account"))->text(), accountText);
        QCOMPARE(label(m_card.get(), QStringLiteral("account"))->textFormat(), Qt::PlainText);
    }

    // Without a logged-in user the card keeps what it showed: after a log-out, and with a record but
    // the login status of a logged-out session.
    void keepsItselfWithoutUser()
    {
        logIn(kPaid);
        showCard();
        const QString name = label(m_card.get(), QStringLiteral("username"))->text();
        dc()->setLoginStatus(2);
        dc()->userInfo->username = QStringLiteral("别人");
        dc()->userInfo->trialFlag = 0;
        m_card->updateUI();
        QCOMPARE(label(m_card.get(), QStringLiteral("username"))->text(), name);
        QVERIFY(m_card->badge()->dateLabel()->isVisible());
        dc()->setLoginStatus(1);
    }

    // Each row opens its window, centred on the main window where it says so, and the card goes; the
    // orders row is left to the badge test (it opens a web page).
    void rows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("email"); // of the user
        QTest::addColumn<bool>("inMeeting");
        QTest::newRow("mailbox, none bound") << "pushButton_Mailbox" << "" << false;
        QTest::newRow("mailbox, one bound") << "pushButton_Mailbox" << "tester@example.invalid" << false;
        QTest::newRow("password") << "pushButton_modifyPwd" << "" << false;
        QTest::newRow("account") << "btn_account_manager" << "" << false;
        QTest::newRow("log-out") << "pushButton_logOut" << "" << false;
        QTest::newRow("log-out in a meeting") << "pushButton_logOut" << "" << true;
    }
    void rows()
    {
        QFETCH(QString, row);
        QFETCH(QString, email);
        QFETCH(bool, inMeeting);
        m_env.logIn(kEnterprise, email);
        if (inMeeting)
            meetsdkcontrol::setUserState(1);
        showCard();
        QCOMPARE(rowNote(m_card.get(), QStringLiteral("pushButton_Mailbox")), email.isEmpty() ? QStringLiteral("未绑定") : QStringLiteral("更换绑定"));
        const int sdkLines = AppLog::count(QStringLiteral("[CHANGE_PASSWORD][MyInfo][on_pushButton_modifyPwd_clicked]修改密码界面初始化并展示"));
        QTest::mouseClick(button(m_card.get(), row), Qt::LeftButton);
        QTRY_VERIFY(!m_card->isVisible());
        AccountWindows* windows = m_card->accountWindows();
        QWidget* opened = nullptr;
        if (row == QLatin1String("pushButton_Mailbox")) {
            opened = email.isEmpty() ? static_cast<QWidget*>(windows->bindMailbox()) : windows->mailboxChange();
            QVERIFY(opened && opened->isVisible());
            QVERIFY(centredOn(opened, mainWindow()));
        } else if (row == QLatin1String("pushButton_modifyPwd")) {
            opened = windows->password();
            QVERIFY(opened && opened->isVisible());
            QCOMPARE(opened->size(), QSize(380, 560));
            QTRY_COMPARE(AppLog::count(QStringLiteral("[CHANGE_PASSWORD][MyInfo][on_pushButton_modifyPwd_clicked]修改密码界面初始化并展示")),
                         sdkLines + 1);
        } else if (row == QLatin1String("btn_account_manager")) {
            QTRY_VERIFY(Settings::instance()->isVisible());
            QVERIFY(Settings::instance()->accountPage() && Settings::instance()->accountPage()->isVisible());
            Settings::instance()->hide();
        } else if (inMeeting) {
            QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("会议中暂不支持退出登录")));
            QVERIFY(!m_card->logOutDialog());
        } else {
            QVERIFY(m_card->logOutDialog() && m_card->logOutDialog()->isVisible());
            QTRY_VERIFY(centredOn(m_card->logOutDialog(), mainWindow()));
            m_card->logOutDialog()->hide();
        }
        if (!opened)
            return;
        // Closed, it is made anew by the next click.
        QPointer<QWidget> first(opened);
        opened->close();
        QTRY_VERIFY(!first);
        showCard();
        QTest::mouseClick(button(m_card.get(), row), Qt::LeftButton);
        QWidget* again = row == QLatin1String("pushButton_modifyPwd")
            ? static_cast<QWidget*>(windows->password())
            : (email.isEmpty() ? static_cast<QWidget*>(windows->bindMailbox()) : windows->mailboxChange());
        QVERIFY(again && again->isVisible());
        again->close();
    }

    // A rename notice comes from the IM thread: the open card shows the new name at once, in full.
    void renameFromAnotherThread()
    {
        logIn(kFree);
        showCard();
        const QString longName = QStringLiteral("改名以后非常非常长的用户名字");
        dc()->userInfo->username = longName;
        QThread* thread = QThread::create([] { emit DataCenter::instance()->updateUserName(); });
        thread->start();
        QVERIFY(thread->wait(TestWaits::kEventMs));
        delete thread;
        QTRY_COMPARE(label(m_card.get(), QStringLiteral("username"))->text(), longName);
        // The next filling cuts it again.
        m_card->updateUI();
        QVERIFY(label(m_card.get(), QStringLiteral("username"))->text() != longName);
    }

    // In English the texts are the translation table's; "订单管理" has no entry and stays.
    void englishTexts_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("mailNote");
        QTest::newRow("none bound") << "" << "Not bound";
        QTest::newRow("one bound") << "tester@example.invalid" << "Change";
    }
    void englishTexts()
    {
        QFETCH(QString, email);
        QFETCH(QString, mailNote);
        translateLanguage = QStringLiteral("en");
        m_card = std::make_unique<MyInfo>();
        m_env.logIn(kFree, email);
        showCard();
        QCOMPARE(label(m_card.get(), QStringLiteral("account"))->text(), QStringLiteral("Num:139****0002"));
        QCOMPARE(rowNote(m_card.get(), QStringLiteral("pushButton_Mailbox")), mailNote);
        const auto title = [this](const char* row) { return button(m_card.get(), QLatin1String(row))->findChild<QLabel*>(QStringLiteral("Text_Label"))->text(); };
        QCOMPARE(title("pushButton_Mailbox"), QStringLiteral("Email"));
        QCOMPARE(title("btn_account_manager"), QStringLiteral("Account"));
        QCOMPARE(title("pushButton_modifyPwd"), QStringLiteral("Change password"));
        QCOMPARE(title("pushButton_order"), QStringLiteral("订单管理"));
    }

    // The avatar choice: the stored setting read as one digit 0-9 and anything else as 0, "确定" stores
    // the choice and redraws the home page's avatar, "取消" stores nothing.
    void avatarChoice_data()
    {
        QTest::addColumn<QString>("stored"); // "-": no setting
        QTest::addColumn<int>("pick");       // -1: none
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("marked");     // when the dialog opens
        QTest::addColumn<QString>("afterwards"); // the setting
        QTest::addColumn<QString>("avatar");     // the home page's picture
        QTest::newRow("no setting, cancelled") << "-" << -1 << false << 0 << "0" << "0";
        QTest::newRow("7 confirmed") << "2" << 7 << true << 2 << "7" << "7";
        QTest::newRow("7 cancelled") << "2" << 7 << false << 2 << "2" << "2";
        QTest::newRow("letters") << "abc" << -1 << false << 0 << "abc" << "0";
        QTest::newRow("12") << "12" << -1 << false << 0 << "12" << "0";
        QTest::newRow("-1") << "-1" << -1 << false << 0 << "-1" << "0";
        QTest::newRow("style-breaking") << "3);border-image:url(x)" << -1 << false << 0 << "3);border-image:url(x)" << "0";
        QTest::newRow("letters, 9 confirmed") << "abc" << 9 << true << 0 << "9" << "9";
    }
    void avatarChoice()
    {
        QFETCH(QString, stored);
        QFETCH(int, pick);
        QFETCH(bool, confirm);
        QFETCH(int, marked);
        QFETCH(QString, afterwards);
        QFETCH(QString, avatar);
        ConfigFile* settings = ConfigFile::instance();
        settings->setValue(kProfileKey, stored == QLatin1String("-") ? QString() : stored);
        logIn(kFree);
        showCard();
        SettingsProfile* dialog = m_card->profileDialog();
        QVERIFY(dialog && !dialog->isVisible());
        QCOMPARE(dialog->parentWidget(), mainWindow());
        QTest::mouseClick(button(m_card.get(), QStringLiteral("pushButton_editHead")), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("编辑头像"));
        const auto markedButtons = [dialog] {
            QList<int> on;
            for (int i = 0; i < 10; ++i)
                if (button(dialog, i == 0 ? QStringLiteral("profile_btn") : QStringLiteral("profile_btn_%1").arg(i))->isChecked())
                    on << i;
            return on;
        };
        QCOMPARE(markedButtons(), QList<int>{marked});
        QVERIFY(label(dialog, QStringLiteral("label"))->styleSheet().contains(QStringLiteral("profile_%1.png").arg(marked)));
        if (stored == QLatin1String("-"))
            QCOMPARE(settings->value(kProfileKey), QStringLiteral("0")); // stored at once
        if (pick >= 0) {
            QTest::mouseClick(button(dialog, QStringLiteral("profile_btn_%1").arg(pick)), Qt::LeftButton);
            QCOMPARE(markedButtons(), QList<int>{pick});
            QVERIFY(label(dialog, QStringLiteral("label"))->styleSheet().contains(QStringLiteral("profile_%1.png").arg(pick)));
        }
        mainWindow()->homePage()->updateAvatar();
        QTest::mouseClick(button(dialog, confirm ? QStringLiteral("submit") : QStringLiteral("cancel")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(settings->value(kProfileKey), afterwards);
        const QString home = mainWindow()->homePage()->findChild<QPushButton*>(QStringLiteral("pushButton_myInfo"))->styleSheet();
        QVERIFY2(home.contains(QStringLiteral("profile_%1.png").arg(avatar)), qPrintable(home));
        // Opened again, the stored choice is marked.
        dialog->loadProfileIndex();
        QCOMPARE(markedButtons(), QList<int>{SettingsProfile::indexOf(afterwards)});
        dialog->hide();
        settings->setValue(kProfileKey, QString());
    }
};

QTEST_MAIN(TstMyInfo)
#include "tst_myinfo.moc"
