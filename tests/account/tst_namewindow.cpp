// The user-name window against the local HTTPS service, offscreen: what the field takes, the
// confirmation, the name the service accepted in the user record and the stored login (read back by a new
// process), and the service's 90-day rule.
#include "AccountEnv.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Settings/AccountWindows.h"
#include "Settings/ModifyUserName.h"
#include "StoredLogin.h"
#include "Tools/widgets/DialogHost.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kAccount = QStringLiteral("13900000002");
const QString kPath = QStringLiteral("/middle/auth/username");

QLineEdit* field(QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("lineEdit")); }
QPushButton* save(QWidget* w) { return w->findChild<QPushButton*>(QStringLiteral("pushButton_ModifiUserName")); }
} // namespace

class TstNameWindow : public QObject
{
    Q_OBJECT
private:
    AccountEnv m_env;
    std::unique_ptr<AccountWindows> m_windows;

    LocalService& service() { return m_env.service(); }
    static DataCenter* dc() { return DataCenter::instance(); }

    ModifyUserName* open()
    {
        m_windows->openUserName();
        ModifyUserName* window = m_windows->userName();
        if (window)
            QTest::qWaitForWindowExposed(window);
        return window;
    }

    // `typed` entered, saved and confirmed with "确定" (right) or "取消" (left).
    void saveAs(ModifyUserName* window, const QString& typed, bool confirm)
    {
        field(window)->clear();
        AccountEnv::typeText(field(window), typed);
        QTest::mouseClick(save(window), Qt::LeftButton);
        QTRY_VERIFY(ShownToUser::openBox());
        TipsWidget* box = ShownToUser::openBox();
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您确认将姓名修改为\"%1\"吗？").arg(typed.trimmed()));
        QCOMPARE(ShownToUser::openBoxTitleFormat(), Qt::PlainText);
        box->findChild<QPushButton*>(QLatin1String(confirm ? "pushButton_right" : "pushButton_left"))->click();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        DialogHost::setWindow(m_env.fixture.window.get());
    }

    void cleanupTestCase() { m_env.stop(); }

    void init()
    {
        service().clearScripts();
        service().clearRequests();
        m_env.logIn(kAccount, QString());
        m_windows = std::make_unique<AccountWindows>();
    }

    void cleanup()
    {
        AccountEnv::clearScreen();
        m_windows.reset();
    }

    // What the field lets through as it is typed, and whether the name may be saved.
    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("savable");
        QTest::newRow("sixteenth character") << "一二三四五六七八九十abcdef" << "一二三四五六七八九十abcde" << true;
        QTest::newRow("punctuation") << "张三,!。" << "张三" << true;
        QTest::newRow("emoji") << QStringLiteral("ab\U0001F600") << "ab" << true;
        QTest::newRow("blank between ideographs") << "张 三" << "张 三" << true;
        QTest::newRow("blanks only") << "   " << "   " << false;
        QTest::newRow("outside the ideograph range") << QStringLiteral("\u9FA6\u3400x") << "x" << true;
    }
    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, savable);
        ModifyUserName* window = open();
        QVERIFY(!save(window)->isEnabled());
        AccountEnv::typeText(field(window), typed);
        QCOMPARE(field(window)->text(), shown);
        QCOMPARE(save(window)->isEnabled(), savable);
    }

    // "取消" sends nothing and keeps the text.
    void cancelSendsNothing()
    {
        ModifyUserName* window = open();
        saveAs(window, QStringLiteral("王五"), false);
        QTRY_VERIFY(!ShownToUser::openBox());
        QCOMPARE(field(window)->text(), QStringLiteral("王五"));
        QVERIFY(window->isVisible());
        QTRY_COMPARE(AccountEnv::pending(window), 0);
        QCOMPARE(service().requestCount(kPath), 0);
    }

    // The trimmed name goes to the service, into the record and the stored login; a second change
    // within 90 days is refused with the service's words and changes nothing; showing the window again
    // starts empty.
    void changeOnceIn90Days()
    {
        ModifyUserName* window = open();
        saveAs(window, QStringLiteral("  新 名字 "), true);
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("用户名修改成功")));
        QCOMPARE(service().requests(kPath).value(0).json(),
                 (QJsonObject{{QStringLiteral("mobile"), kAccount}, {QStringLiteral("username"), QStringLiteral("新 名字")}}));
        QCOMPARE(dc()->userInfo->username, QStringLiteral("新 名字"));
        QCOMPARE(StoredLogin::readInNewProcess().value(QStringLiteral("username")).toString(), QStringLiteral("新 名字"));
        AccountEnv::clearScreen();

        window = open();
        QCOMPARE(field(window)->text(), QString());
        QVERIFY(!save(window)->isEnabled());
        saveAs(window, QStringLiteral("又改名"), true);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("90天内仅限修改一次"));
        QVERIFY(window->isVisible());
        QCOMPARE(field(window)->text(), QStringLiteral("又改名"));
        QCOMPARE(dc()->userInfo->username, QStringLiteral("新 名字"));
        QCOMPARE(service().data().accountRecord(kAccount).value(QStringLiteral("username")).toString(), QStringLiteral("新 名字"));
        service().data().updateAccount(kAccount, {{QStringLiteral("username"), QStringLiteral("第二测试用户")}});
    }

    // A log-out while the change is under way closes the window and nothing is stored.
    void logoutWhileSaving()
    {
        ModifyUserName* window = open();
        QPointer<ModifyUserName> gone(window);
        service().script(kPath, ScriptedAnswer::ok().delayed(500));
        saveAs(window, QStringLiteral("迟到的名字"), true);
        QVERIFY(service().waitForRequest(kPath));
        dc()->appLogoutCommon({});
        QTRY_VERIFY(!gone);
        QCOMPARE(dc()->userInfo->username, QString());
        QVERIFY(!ConfigFile::instance()->exists(QStringLiteral("General/login_info")));
    }
};

TESSALY_MAIN_WITH_STORED_LOGIN(TstNameWindow)
#include "tst_namewindow.moc"
