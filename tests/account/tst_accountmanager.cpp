// The settings window's account-management page, offscreen, with the seeded accounts of the local
// service: what the page shows (label widths by language, the name cut with its full tool tip, the masked
// account), and where "注销账号" leads by account kind: the cancellation window in the settings window's
// place for personal accounts, the hotline notice over the settings window for every other kind.
#include "AccountEnv.h"
#include "ConfigFile.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Settings/SettingAccountManager.h"
#include "Settings/Settings.h"
#include "Settings/SettingsUnRegister.h"
#include "Tools/widgets/DialogHost.h"

#include <QFontMetrics>
#include <QLabel>

namespace {
QLabel* label(QWidget* w, const char* name) { return w->findChild<QLabel*>(QLatin1String(name)); }
const QString kHotline = QStringLiteral("如需注销账号，请联系客户经理或拨打400-7300-512/40731-8服务热线");
} // namespace

class TstAccountManager : public QObject
{
    Q_OBJECT
private:
    AccountEnv m_env;

    static DataCenter* dc() { return DataCenter::instance(); }
    LoginInfoBean& user() { return m_env.fixture.user; }

    // The page as the account tab shows it.
    SettingAccountManager* showPage()
    {
        Settings::instance()->showPage(Settings::AccountManagement);
        if (!QTest::qWaitForWindowExposed(Settings::instance()))
            return nullptr;
        return Settings::instance()->accountPage();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        DialogHost::setWindow(m_env.fixture.window.get());
    }

    void cleanupTestCase() { m_env.stop(); }

    void cleanup()
    {
        AccountEnv::clearScreen();
        if (SettingAccountManager* page = Settings::instance()->accountPage(); page && page->unregisterWindow())
            page->unregisterWindow()->close();
        Settings::instance()->hide();
        ConfigFile::instance()->remove(QStringLiteral("CN"));
    }

    // The left labels are 85 px wide in English, 50 px otherwise; the name is cut to what is left of
    // 300 px and its tool tip is the whole name; the account is masked.
    void fields_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("labelWidth");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English, long name") << "US" << 85 << QString(40, QChar(0x540D)) << "13900000002" << "139****0002";
        QTest::newRow("Chinese, long name") << "CN" << 50 << QString(40, QChar(0x540D)) << "13900000002" << "139****0002";
        QTest::newRow("traditional, markup name") << "TC" << 50 << "<b>粗体</b>" << "13900000002" << "139****0002";
        QTest::newRow("no setting, short account") << "" << 50 << "短名" << "123456" << "123456";
    }
    void fields()
    {
        QFETCH(QString, language);
        QFETCH(int, labelWidth);
        QFETCH(QString, name);
        QFETCH(QString, account);
        QFETCH(QString, shown);
        ConfigFile::instance()->setValue(QStringLiteral("CN"), language);
        m_env.fixture.logIn(QStringLiteral("13900000002"));
        user().username = name;
        user().account = account;
        SettingAccountManager* page = showPage();
        QVERIFY(page);
        QCOMPARE(label(page, "label_username")->width(), labelWidth);
        QCOMPARE(label(page, "label_account")->width(), labelWidth);
        QCOMPARE(label(page, "label_account_val")->text(), shown);
        QLabel* nameLabel = label(page, "label_username_val");
        QCOMPARE(nameLabel->textFormat(), Qt::PlainText);
        QVERIFY(QFontMetrics(nameLabel->font()).horizontalAdvance(nameLabel->text()) <= 300 - labelWidth);
        const bool cut = QFontMetrics(nameLabel->font()).horizontalAdvance(name) > 300 - labelWidth;
        QCOMPARE(nameLabel->text() != name, cut);
        QVERIFY(!nameLabel->toolTip().isEmpty());
        QVERIFY(nameLabel->toolTip().contains(name.toHtmlEscaped()) || nameLabel->toolTip().contains(name));
    }

    // Without a logged-in user (the record a log-out emptied) the page stays as it was and the link
    // does nothing.
    void loggedOutChangesNothing()
    {
        m_env.fixture.logIn(QStringLiteral("13900000002"));
        SettingAccountManager* page = showPage();
        const QString before = label(page, "label_account_val")->text();
        QCOMPARE(before, QStringLiteral("139****0002"));
        dc()->setLoginStatus(2);
        user().clear();
        page->updateUI();
        QCOMPARE(label(page, "label_account_val")->text(), before);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
        QVERIFY(!page->unregisterWindow());
        QVERIFY(ShownToUser::openBoxes().isEmpty());
        QVERIFY(Settings::instance()->isVisible());
    }

    // By account kind: personal free and paid accounts get the cancellation window where the settings
    // window was, which hides until the window closes; the others get the hotline notice over the
    // visible settings window.
    void linkByKind_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<int>("trialFlag");
        QTest::addColumn<bool>("cancellation");
        QTest::newRow("enterprise") << "13800000001" << 0 << false;
        QTest::newRow("personal free") << "13900000002" << 1 << true;
        QTest::newRow("province paid") << "15800000005" << 2 << false;
        QTest::newRow("personal paid") << "15800000004" << 3 << true;
        QTest::newRow("unknown kind") << "13900000002" << 5 << false;
    }
    void linkByKind()
    {
        QFETCH(QString, mobile);
        QFETCH(int, trialFlag);
        QFETCH(bool, cancellation);
        m_env.fixture.logIn(mobile);
        user().trialFlag = trialFlag;
        SettingAccountManager* page = showPage();
        Settings* settings = Settings::instance();
        const QPoint settingsCentre = settings->frameGeometry().center();
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
        if (!cancellation) {
            QTRY_COMPARE(ShownToUser::openBoxTitle(), kHotline);
            TipsWidget* box = ShownToUser::openBox();
            QCOMPARE(box->parentWidget(), settings);
            QCOMPARE(box->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->text(), QStringLiteral("我知道了"));
            QVERIFY(settings->isVisible());
            QVERIFY(!page->unregisterWindow());
            return;
        }
        SettingsUnRegister* window = page->unregisterWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!settings->isVisible());
        QCOMPARE(window->parentWidget(), static_cast<QWidget*>(m_env.fixture.window.get()));
        QTRY_VERIFY((window->frameGeometry().center() - settingsCentre).manhattanLength() <= 2);
        QVERIFY(ShownToUser::openBoxes().isEmpty());
        // A second click reuses the open window.
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
        QCOMPARE(page->unregisterWindow(), window);
        // Closed before a cancellation: the settings window comes back and the page forgets the window.
        QPointer<SettingsUnRegister> gone(window);
        window->close();
        QVERIFY(settings->isVisible());
        QTRY_VERIFY(!gone);
        QVERIFY(!page->unregisterWindow());
    }
};

QTEST_MAIN(TstAccountManager)
#include "tst_accountmanager.moc"
