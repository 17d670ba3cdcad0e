// The network-proxy page against real proxies on loopback (Debian's tinyproxy, with and without
// BasicAuth, and a small CONNECT proxy that checks any password) and the local service (offscreen): what
// a working proxy stores and what start-up reads back from it, failed tests, switching off, and what
// the fields let the user type.
#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "ConnectProxy.h"
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "ProgramCalls.h"
#include "Main/MainUtils.h"
#include "Main/MainWindow.h"
#include "Settings/Settings.h"
#include "Settings/SettingsNetworkProxy.h"
#include "ShownToUser.h"
#include "StrayInstallationAddresses.h"
#include "TinyProxy.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QUrl>
#include <QValidator>

namespace {
const QString kProbePath = QStringLiteral("/middle/client/client/isAlive");
const QString kOddPassword = QStringLiteral("p:a@ss%w");
} // namespace

class TstSettingsProxy : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_fixture;
    TinyProxy m_open;
    TinyProxy m_guarded;      // "tuser", "tpass"
    ConnectProxy m_checking4; // "u:s@r", kOddPassword, on 127.0.0.1
    ConnectProxy m_checking6; // "v6", kOddPassword, on ::1
    // The program a restart starts: a stand-in that records how it was called.
    ProgramCalls m_programs{{QStringLiteral("Tessaly")}};

    static SettingsNetworkProxy* page() { return Settings::instance()->proxyPage(); }
    static QLineEdit* edit(const char* name) { return page()->findChild<QLineEdit*>(QLatin1String(name)); }
    static QPushButton* control() { return page()->findChild<QPushButton*>(QStringLiteral("control")); }
    static QLabel* tips() { return page()->findChild<QLabel*>(QStringLiteral("tips")); }
    static ConfigFile* config() { return ConfigFile::instance(); }
    LocalService& service() { return m_fixture.service.service; }

    int proxyPort(const QString& proxy)
    {
        if (proxy == QLatin1String("open"))
            return m_open.port();
        if (proxy == QLatin1String("guarded"))
            return m_guarded.port();
        if (proxy == QLatin1String("checking4"))
            return m_checking4.port();
        if (proxy == QLatin1String("checking6"))
            return m_checking6.port();
        QTcpServer closed; // a port nothing listens on once this goes
        closed.listen(QHostAddress::LocalHost, 0);
        return closed.serverPort();
    }

    // The proxy this run started with: none.
    static void runWithoutProxy()
    {
        DataCenter* dc = DataCenter::instance();
        dc->proxyEnabled = false;
        dc->proxyProtocol.clear();
        dc->appProxy = QNetworkProxy();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        config()->remove(QStringLiteral("Proxy/connection"));
        config()->remove(QStringLiteral("Proxy/status"));
    }

    static void openPage()
    {
        Settings::instance()->hide();
        Settings::instance()->showPage(2);
    }

    static void type(const char* name, const QString& text)
    {
        QLineEdit* e = edit(name);
        e->clear();
        QTest::keyClicks(e, text);
    }

    static QByteArray settingsFileText()
    {
        QFile file(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray netLog()
    {
        QFile file(appDataLocation() + QStringLiteral("/reportlogs/lNetLogs.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void closeBoxes() { emit TipsWidgetSingle::instance()->closeSignal(); }

    // Switches on through the open proxy, the service's requests cleared first, and waits for the result.
    void switchOnThroughOpenProxy()
    {
        service().clearRequests();
        openPage();
        type("lineEdit_host", QStringLiteral("127.0.0.1"));
        type("lineEdit_port", QString::number(m_open.port()));
        QTest::mouseClick(control(), Qt::LeftButton);
        QTRY_VERIFY(tips()->text() != QStringLiteral("正在连接代理服务器..."));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fixture.start(&error), qPrintable(error));
        m_fixture.logIn();
        QVERIFY(m_open.start());
        QVERIFY(m_guarded.start(QStringLiteral("tuser"), QStringLiteral("tpass")));
        QVERIFY(m_checking4.start(QStringLiteral("127.0.0.1"), QStringLiteral("u:s@r"), kOddPassword));
        QVERIFY(m_checking6.start(QStringLiteral("::1"), QStringLiteral("v6"), kOddPassword));
        DataCenter::instance()->programFile = m_programs.path(QStringLiteral("Tessaly"));
    }

    void cleanupTestCase()
    {
        runWithoutProxy();
    }

    void init()
    {
        closeBoxes();
        runWithoutProxy();
    }

    // Runs first: the page has never been opened.
    void firstOpeningStoresTheProtocol()
    {
        config()->remove(QStringLiteral("Proxy/protocol"));
        openPage();
        QCOMPARE(config()->value(QStringLiteral("Proxy/protocol")), QStringLiteral("http"));
        QCOMPARE(control()->text(), QStringLiteral("开启代理"));
        QVERIFY(control()->styleSheet().contains(QStringLiteral("0.5)")));
    }

    void workingProxy_data()
    {
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("readUser"); // what start-up reads back
        QTest::addColumn<QString>("readPassword");
        QTest::newRow("tinyproxy") << "open" << "127.0.0.1" << "" << "" << "" << "";
        QTest::newRow("tinyproxy, BasicAuth") << "guarded" << "127.0.0.1" << "tuser" << "tpass" << "tuser" << "tpass";
        QTest::newRow("user without password") << "open" << "127.0.0.1" << "solo" << "" << "solo" << "";
        QTest::newRow("password without user: not kept") << "open" << "127.0.0.1" << "" << "secret1" << "" << "";
        QTest::newRow(": and @ in user and password") << "checking4" << "127.0.0.1" << "u:s@r" << kOddPassword << "u:s@r"
                                                     << kOddPassword;
        QTest::newRow("IPv6 host ::1") << "checking6" << "::1" << "v6" << kOddPassword << "v6" << kOddPassword;
    }

    void workingProxy()
    {
        QFETCH(QString, proxy);
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, readUser);
        QFETCH(QString, readPassword);
        const int port = proxyPort(proxy);
        openPage();
        type("lineEdit_host", host);
        type("lineEdit_port", QString::number(port));
        type("lineEdit_user", user);
        type("lineEdit_password", password);
        QCOMPARE(edit("lineEdit_host")->text(), host);
        QTest::mouseClick(control(), Qt::LeftButton);
        QCOMPARE(control()->text(), QStringLiteral("开启中"));
        QCOMPARE(tips()->text(), QStringLiteral("正在连接代理服务器..."));
        QTRY_COMPARE(tips()->text(), QStringLiteral("已启用"));
        QCOMPARE(control()->text(), QStringLiteral("关闭代理"));
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("已连接代理服务器"));
        QCOMPARE(config()->value(QStringLiteral("Proxy/status")), QStringLiteral("true"));
        QCOMPARE(config()->value(QStringLiteral("Proxy/protocol")), QStringLiteral("http"));
        const QString stored = config()->value(QStringLiteral("Proxy/connection"));
        QCOMPARE(stored.contains(QLatin1Char('@')), !user.isEmpty());
        if (!password.isEmpty()) {
            const QByteArray file = settingsFileText();
            QVERIFY2(!file.contains(password.toUtf8()), file.constData());
            QVERIFY(!file.contains(QUrl::toPercentEncoding(password)));
        }
        // What start-up makes of it.
        initProxy();
        DataCenter* dc = DataCenter::instance();
        QVERIFY(dc->proxyEnabled);
        QCOMPARE(int(dc->appProxy.type()), int(QNetworkProxy::HttpProxy));
        QCOMPARE(dc->appProxy.hostName(), host);
        QCOMPARE(int(dc->appProxy.port()), port);
        QCOMPARE(dc->appProxy.user(), readUser);
        QCOMPARE(dc->appProxy.password(), readPassword);
        QTRY_VERIFY(netLog().contains("网络代理开启"));
        if (proxy == QLatin1String("checking4"))
            QVERIFY(m_checking4.events().contains(QStringLiteral("tunnel 127.0.0.1:%1").arg(service().port())));
        else if (proxy == QLatin1String("checking6"))
            QVERIFY(m_checking6.events().contains(QStringLiteral("tunnel 127.0.0.1:%1").arg(service().port())));
        else
            QVERIFY((proxy == QLatin1String("open") ? m_open : m_guarded).tunnelsTo(service().port()) >= 1);
    }

    void failingProxy_data()
    {
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password, tinyproxy") << "guarded" << "tuser" << "wrong";
        QTest::newRow("wrong password, checking proxy") << "checking4" << "u:s@r" << "p:a@ss%x";
        QTest::newRow("closed port") << "closed" << "" << "";
    }

    void failingProxy()
    {
        QFETCH(QString, proxy);
        QFETCH(QString, user);
        QFETCH(QString, password);
        openPage();
        type("lineEdit_host", QStringLiteral("127.0.0.1"));
        type("lineEdit_port", QString::number(proxyPort(proxy)));
        type("lineEdit_user", user);
        type("lineEdit_password", password);
        QTest::mouseClick(control(), Qt::LeftButton);
        QTRY_COMPARE(tips()->text(), QStringLiteral("连接失败，请重试!"));
        QVERIFY(tips()->styleSheet().contains(QStringLiteral("255, 51, 0")));
        QCOMPARE(control()->text(), QStringLiteral("开启代理"));
        QVERIFY(!config()->exists(QStringLiteral("Proxy/connection")));
        QVERIFY(config()->value(QStringLiteral("Proxy/status")) != QLatin1String("true"));
        QVERIFY(ShownToUser::openBoxes().isEmpty());
        QVERIFY(!edit("lineEdit_host")->isReadOnly());
    }

    // Only reaching the service counts: an error status through the proxy is a working proxy.
    void errorStatusCountsAsReached()
    {
        service().script(kProbePath, ScriptedAnswer::error(503, 503, QStringLiteral("maintenance")));
        switchOnThroughOpenProxy();
        QCOMPARE(tips()->text(), QStringLiteral("已启用"));
        QCOMPARE(config()->value(QStringLiteral("Proxy/status")), QStringLiteral("true"));
        QCOMPARE(service().requestCount(kProbePath), 1);
        service().clearScripts(kProbePath);
    }

    // The probe asks the session's service, whatever the installation's own addresses hold.
    void probesTheSessionService()
    {
        const StrayInstallationAddresses stray;
        switchOnThroughOpenProxy();
        QCOMPARE(tips()->text(), QStringLiteral("已启用"));
        QCOMPARE(service().requestCount(kProbePath), 1);
    }

    // A click while the test runs starts nothing; what is stored is what was tested, whatever the fields
    // hold when the result comes.
    void storesWhatWasTested()
    {
        openPage();
        type("lineEdit_host", QStringLiteral("127.0.0.1"));
        type("lineEdit_port", QString::number(m_checking4.port()));
        type("lineEdit_user", QStringLiteral("u:s@r"));
        type("lineEdit_password", kOddPassword);
        service().clearRequests();
        QTest::mouseClick(control(), Qt::LeftButton);
        QVERIFY(page()->probing());
        QTest::mouseClick(control(), Qt::LeftButton);
        edit("lineEdit_port")->setText(QStringLiteral("9"));
        edit("lineEdit_password")->setText(QStringLiteral("other"));
        QTRY_COMPARE(tips()->text(), QStringLiteral("已启用"));
        QCOMPARE(service().requestCount(kProbePath), 1);
        initProxy();
        QCOMPARE(int(DataCenter::instance()->appProxy.port()), m_checking4.port());
        QCOMPARE(DataCenter::instance()->appProxy.password(), kOddPassword);
    }

    // After the restart the page shows the proxy in force, read-only.
    void proxyInForce()
    {
        config()->setValue(QStringLiteral("Proxy/status"), QStringLiteral("true"));
        config()->setValue(QStringLiteral("Proxy/protocol"), QStringLiteral("http"));
        // As an older client wrote it: the password in the clear, still read.
        config()->setValue(QStringLiteral("Proxy/connection"), QStringLiteral("http://10.0.0.9:3128@ann:plain1"));
        initProxy();
        openPage();
        QCOMPARE(edit("lineEdit_host")->text(), QStringLiteral("10.0.0.9"));
        QCOMPARE(edit("lineEdit_port")->text(), QStringLiteral("3128"));
        QCOMPARE(edit("lineEdit_user")->text(), QStringLiteral("ann"));
        QCOMPARE(edit("lineEdit_password")->text(), QStringLiteral("plain1"));
        for (const char* name : {"lineEdit_host", "lineEdit_port", "lineEdit_user", "lineEdit_password"})
            QVERIFY2(edit(name)->isReadOnly(), name);
        QCOMPARE(control()->text(), QStringLiteral("关闭代理"));
        QCOMPARE(tips()->text(), QStringLiteral("已启用"));
    }

    void whatCanBeTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        const int ok = QValidator::Acceptable;
        const int partial = QValidator::Intermediate;
        const int refused = QValidator::Invalid;
        QTest::newRow("port 0") << "lineEdit_port" << "0" << refused;
        QTest::newRow("port 1") << "lineEdit_port" << "1" << ok;
        QTest::newRow("port 080") << "lineEdit_port" << "080" << refused;
        QTest::newRow("port 8080") << "lineEdit_port" << "8080" << ok;
        QTest::newRow("port 65535") << "lineEdit_port" << "65535" << ok;
        QTest::newRow("port 65536") << "lineEdit_port" << "65536" << refused;
        QTest::newRow("port letters") << "lineEdit_port" << "80a" << refused;
        QTest::newRow("IPv4") << "lineEdit_host" << "192.168.10.254" << ok;
        QTest::newRow("IPv4 part") << "lineEdit_host" << "192.168." << partial;
        QTest::newRow("IPv6 loopback") << "lineEdit_host" << "::1" << ok;
        QTest::newRow("IPv6 full") << "lineEdit_host" << "2001:0db8:85a3:0000:0000:8a2e:0370:7334" << ok;
        QTest::newRow("IPv6 compressed") << "lineEdit_host" << "fe80::1" << ok;
        QTest::newRow("IPv6 with IPv4 tail") << "lineEdit_host" << "::ffff:192.168.1.1" << ok;
        QTest::newRow("domain") << "lineEdit_host" << "proxy.example.com" << ok;
        QTest::newRow("domain with country") << "lineEdit_host" << "proxy.example.com.cn" << ok;
        QTest::newRow("localhost: on the way to a domain") << "lineEdit_host" << "localhost" << partial;
        QTest::newRow("blank in host") << "lineEdit_host" << "proxy example.com" << refused;
        QTest::newRow("scheme in host") << "lineEdit_host" << "http://proxy.example.com" << refused;
    }

    void whatCanBeTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, state);
        openPage();
        int position = text.size();
        QCOMPARE(int(edit(qPrintable(field))->validator()->validate(text, position)), state);
    }

    // Runs last: it ends in the restart. Switching off works whatever the fields hold, here a port of 0
    // that an older client stored.
    void switchingOff()
    {
        config()->setValue(QStringLiteral("Proxy/status"), QStringLiteral("true"));
        config()->setValue(QStringLiteral("Proxy/protocol"), QStringLiteral("http"));
        config()->setValue(QStringLiteral("Proxy/connection"), QStringLiteral("http://127.0.0.1:0"));
        initProxy();
        openPage();
        QVERIFY(edit("lineEdit_port")->text().isEmpty());
        QCOMPARE(control()->text(), QStringLiteral("关闭代理"));
        QTest::mouseClick(control(), Qt::LeftButton);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("关闭代理"));
        // Logged before the user answers.
        QTRY_VERIFY(netLog().contains("网络代理关闭"));
        QCOMPARE(config()->value(QStringLiteral("Proxy/status")), QStringLiteral("true"));
        ShownToUser::pressButton(ShownToUser::openBox());
        QCOMPARE(config()->value(QStringLiteral("Proxy/status")), QStringLiteral("false"));
        QVERIFY(!config()->exists(QStringLiteral("Proxy/connection")));
        QCOMPARE(config()->value(QStringLiteral("Proxy/protocol")), QStringLiteral("http"));
        QTRY_COMPARE(m_programs.calls().size(), 1);
        QCOMPARE(m_programs.calls().first(),
                 (QStringList{QStringLiteral("Tessaly"), QStringLiteral("--restarted=%1").arg(QCoreApplication::applicationPid())}));
    }
};

QTEST_MAIN(TstSettingsProxy)
#include "tst_settingsproxy.moc"
