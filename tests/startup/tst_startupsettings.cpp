// The start-up's settings steps against real files: the settings migration (read back with Python's
// configparser), the application proxy, the language with its catalogue, the engine's initialisation
// record, the two log channels (read with the independent log reader) and the restart marker's wait.
#include "AppDataLocation.h"
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "LogFileReader.h"
#include "Main/MainUtils.h"
#include "MeetEngineStandIn.h"
#include "platform/bridge/EngineInvoker.h"
#include "QsLog/qvmSDKLog.h"
#include "TestEnv.h"
#include "Tools/util/Utils.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QProcess>
#include <QTest>
#include <QTranslator>

namespace {

QString settingsPath() { return appDataLocation() + QStringLiteral("/Tessaly.ini"); }

// "section/key" of the settings file as Python's configparser reads it; null when absent.
QString readWithPython(const QString& sectionKey)
{
    const QString section = sectionKey.section(QLatin1Char('/'), 0, 0);
    const QString key = sectionKey.section(QLatin1Char('/'), 1);
    const QString script = QStringLiteral(
        "import configparser,sys\n"
        "c=configparser.RawConfigParser(strict=False)\nc.optionxform=str\n"
        "c.read(sys.argv[1], encoding='utf-8')\n"
        "v=c.get(sys.argv[2], sys.argv[3], fallback=None)\n"
        "print('<absent>' if v is None else 'value:'+v.strip('\"'))\n");
    QByteArray out;
    if (TestEnv::runPython({QStringLiteral("-c"), script, settingsPath(), section, key}, &out) != 0)
        return QStringLiteral("<python failed>");
    const QString text = QString::fromUtf8(out).trimmed();
    return text == QLatin1String("<absent>") ? QString() : text.mid(6);
}

void removeTranslators()
{
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace

class tst_startupsettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(MeetEngineStandIn::start());
    }

    void migration_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("stored"); // null: no "version" in the file
        QTest::addColumn<bool>("loginKept");
        QTest::newRow("no file") << false << QString() << false;
        QTest::newRow("no version") << true << QString() << false;
        QTest::newRow("1.1.11") << true << QStringLiteral("1.1.11") << false;
        QTest::newRow("0.0.3") << true << QStringLiteral("0.0.3") << false;
        QTest::newRow("1.1.12") << true << QStringLiteral("1.1.12") << true;
        QTest::newRow("1.2.0") << true << QStringLiteral("1.2.0") << true;
        QTest::newRow("2.3.9") << true << QStringLiteral("2.3.9") << true;
        QTest::newRow("2.4") << true << QStringLiteral("2.4") << false;
        QTest::newRow("2.4.2") << true << QStringLiteral("2.4.2") << true;
        QTest::newRow("2.4.2.1") << true << QStringLiteral("2.4.2.1") << false;
        QTest::newRow("a.b") << true << QStringLiteral("a.b") << false;
        QTest::newRow("x.y.z (parts as 0)") << true << QStringLiteral("x.y.z") << false;
    }
    void migration()
    {
        QFETCH(bool, fileExists);
        QFETCH(QString, stored);
        QFETCH(bool, loginKept);
        QFile::remove(settingsPath());
        DataCenter::instance()->versionParts[0].clear();
        if (fileExists) {
            ConfigFile* config = ConfigFile::instance();
            config->load(settingsPath());
            config->setValue(QStringLiteral("General/login_info"), QStringLiteral("c3RvcmVk"));
            config->setValue(QStringLiteral("CN"), QStringLiteral("US"));
            if (!stored.isNull())
                config->setValue(QStringLiteral("version"), stored);
            QCOMPARE(readWithPython(QStringLiteral("General/login_info")), QStringLiteral("c3RvcmVk"));
        }
        initConfigFile();
        QCOMPARE(DataCenter::instance()->versionParts[0], (QStringList{"2", "4", "2"}));
        if (!fileExists) {
            QVERIFY(!QFile::exists(settingsPath()));
            QVERIFY(ConfigFile::instance()->value(QStringLiteral("General/login_info")).isEmpty());
            return;
        }
        QCOMPARE(readWithPython(QStringLiteral("General/login_info")),
                 loginKept ? QStringLiteral("c3RvcmVk") : QString());
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/login_info")).isEmpty(), !loginKept);
        // Nothing else of the file is touched.
        QCOMPARE(readWithPython(QStringLiteral("Other/CN")), QStringLiteral("US"));
        QCOMPARE(readWithPython(QStringLiteral("Other/version")), stored);
    }

    void proxy_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        const int none = QNetworkProxy::NoProxy;
        QTest::newRow("socks5 on") << "true" << "socks5://10.1.2.3:1080@ann:s3cret" << true << int(QNetworkProxy::Socks5Proxy)
                                   << "10.1.2.3" << 1080 << "ann";
        QTest::newRow("http on") << "true" << "http://10.0.0.9:3128" << true << int(QNetworkProxy::HttpProxy) << "10.0.0.9" << 3128 << "";
        QTest::newRow("TRUE in capitals: off") << "TRUE" << "http://10.0.0.9:3128" << false << none << "10.0.0.9" << 3128 << "";
        QTest::newRow("no status: off") << "" << "http://10.0.0.9:3128" << false << none << "10.0.0.9" << 3128 << "";
        QTest::newRow("false: off") << "false" << "socks5://10.1.2.3:1080" << false << none << "10.1.2.3" << 1080 << "";
        // Without an address the proxy held before stays (set below to 192.0.2.7:8080).
        QTest::newRow("on, no address") << "true" << "" << true << int(QNetworkProxy::HttpProxy) << "192.0.2.7" << 8080 << "";
    }
    void proxy()
    {
        QFETCH(QString, status);
        QFETCH(QString, connection);
        QFETCH(bool, enabled);
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        DataCenter* dc = DataCenter::instance();
        dc->appProxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("192.0.2.7"), 8080);
        ConfigFile* config = ConfigFile::instance();
        config->setValue(QStringLiteral("Proxy/protocol"), QStringLiteral("SOCKS5"));
        config->setValue(QStringLiteral("Proxy/status"), status);
        config->setValue(QStringLiteral("Proxy/connection"), connection);
        initProxy();
        QCOMPARE(dc->proxyEnabled, enabled);
        QCOMPARE(dc->proxyProtocol, QStringLiteral("SOCKS5"));
        const QNetworkProxy app = QNetworkProxy::applicationProxy();
        QCOMPARE(int(app.type()), type);
        QCOMPARE(app.hostName(), host);
        QCOMPARE(int(app.port()), port);
        QCOMPARE(app.user(), user);
        // The session keeps the parsed proxy whether or not it is switched on.
        QCOMPARE(dc->appProxy.hostName(), host);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    void language_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<QString>("translate");
        QTest::addColumn<QString>("formText");
        const QString simplified = QStringLiteral("Norvane提供计算服务");
        QTest::newRow("CN") << "CN" << "zh-CN" << "cn" << simplified;
        QTest::newRow("TC") << "TC" << "zh-TW" << "cn" << QStringLiteral("Norvane提供計算服務");
        QTest::newRow("US") << "US" << "en-US" << "en" << QStringLiteral("Computing services by Norvane");
        QTest::newRow("empty") << "" << "zh-CN" << "cn" << simplified;
        QTest::newRow("xx") << "xx" << "zh-CN" << "cn" << simplified;
        QTest::newRow("us (case counts)") << "us" << "zh-CN" << "cn" << simplified;
    }
    void language()
    {
        QFETCH(QString, setting);
        QFETCH(QString, languageCode);
        QFETCH(QString, translate);
        QFETCH(QString, formText);
        removeTranslators();
        ::translateLanguage = QStringLiteral("cn");
        ConfigFile::instance()->setValue(QStringLiteral("CN"), setting);
        // As the start-up does it.
        const QString stored = ConfigFile::instance()->value(QStringLiteral("CN"));
        DataCenter::instance()->languageCode = LanguageSetup(stored).apply(*qApp);
        QCOMPARE(DataCenter::instance()->languageCode, languageCode);
        QCOMPARE(::translateLanguage, translate);
        QCOMPARE(QCoreApplication::translate("QSplashMainWindow", "Norvane提供计算服务"), formText);

        // The engine gets the stored code as it is, with the installation's key and today's folders.
        InstallationSettings::instance()->setValue(QStringLiteral("meeting/app_key"), QStringLiteral("0123456789abcdef0123456789abcdef"));
        initMeetingSdk(stored);
        const SdkInitParam& param = EngineInvoker::instance()->initParam();
        QCOMPARE(param.language, setting);
        QCOMPARE(param.appKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
        QCOMPARE(param.sdkLogPath, appDataLocation() + QStringLiteral("/sdklogs/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(param.sdkDataPath, appDataLocation() + QStringLiteral("/sdkData/"));
        QVERIFY(param.hostPath.startsWith(QCoreApplication::applicationDirPath() + QStringLiteral("/MeetSdk/")));
        removeTranslators();
    }

    void logChannels()
    {
        initLogChannels();
        APP_LOG(LOG_INFO, QStringLiteral("channel zero line"));
        qvmSDKLog::write(QStringLiteral("channel one line"));
        QTRY_VERIFY_WITH_TIMEOUT(AppLog::count(QStringLiteral("channel zero line")) == 1, TestWaits::kEventMs);
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QString sdkFile = appDataLocation() + QStringLiteral("/tslog/qvmSDKLog/qvm_sdk_%1.log").arg(day);
        QTRY_VERIFY_WITH_TIMEOUT(LogFileReader::texts(LogFileReader::read({sdkFile})).join(QLatin1Char('\n')).contains(QStringLiteral("channel one line")), TestWaits::kEventMs);
        QVERIFY(QFile::exists(appDataLocation() + QStringLiteral("/tslog/APP_%1.log").arg(day)));
        // The engine initialisation is framed by its two lines.
        initMeetingSdk(QStringLiteral("CN"));
        QTRY_VERIFY_WITH_TIMEOUT(AppLog::count(QStringLiteral("HW initSDK end")) >= 1, TestWaits::kEventMs);
        const QStringList lines = AppLog::lines();
        int start = -1;
        int end = -1;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(QStringLiteral("[INFO]")) && lines.at(i).endsWith(QStringLiteral("HW initSDK start")))
                start = i;
            if (lines.at(i).contains(QStringLiteral("[INFO]")) && lines.at(i).endsWith(QStringLiteral("HW initSDK end")))
                end = i;
        }
        QVERIFY(start >= 0 && end > start);
    }

    void restartMarker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        QTest::newRow("process ending after 3 s") << "sleep 3" << "" << 10000 << true << 2700 << 8000;
        QTest::newRow("dead process") << "ended" << "" << 10000 << true << 0 << 1000;
        QTest::newRow("running past the limit") << "sleep 30" << "" << 1000 << true << 900 << 4000;
        QTest::newRow("abc") << "" << "--restarted=abc" << 10000 << true << 1400 << 4000;
        QTest::newRow("no number") << "" << "--restarted=" << 10000 << true << 1400 << 4000;
        QTest::newRow("negative") << "" << "--restarted=-1" << 10000 << true << 1400 << 4000;
        QTest::newRow("call-up") << "" << "qvm://com.brevik.qvm/app/callup?num=1" << 10000 << false << 0 << 200;
        QTest::newRow("other case") << "" << "--Restarted=1" << 10000 << false << 0 << 200;
    }
    void restartMarker()
    {
        QFETCH(QString, kind);
        QFETCH(QString, argument);
        QFETCH(int, limitMs);
        QFETCH(bool, marker);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        QProcess old;
        if (!kind.isEmpty()) {
            const QStringList words = kind.split(QLatin1Char(' '));
            if (words.at(0) == QLatin1String("ended"))
                old.start(QStringLiteral("/bin/true"), QStringList());
            else
                old.start(QStringLiteral("/bin/sleep"), {words.at(1)});
            QVERIFY(old.waitForStarted(TestWaits::kEventMs));
            argument = ::restartMarker() + QString::number(old.processId());
            if (words.at(0) == QLatin1String("ended"))
                QVERIFY(old.waitForFinished(TestWaits::kEventMs));
        }
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(waitForRestartMarker(argument, limitMs), marker);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= minMs && elapsed <= maxMs, QByteArray::number(elapsed));
        if (old.state() != QProcess::NotRunning) {
            old.kill();
            old.waitForFinished(5000);
        }
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    tst_startupsettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupsettings.moc"
