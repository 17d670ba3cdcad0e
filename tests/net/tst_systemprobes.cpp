#include "TestEnv.h"
#include "AppLog.h"
#include "Tools/util/Utils.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>

// The operating-system texts of the request headers and the web-engine probes.
class TestSystemProbes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { AppLog::open(); }

    void versionText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows 11") << "windows" << "10" << "10.0.22631" << "windows11";
        QTest::newRow("first windows 11 build") << "windows" << "10" << "10.0.22000" << "windows11";
        QTest::newRow("windows 10") << "windows" << "10" << "10.0.19045" << "windows10";
        QTest::newRow("windows 8.1") << "windows" << "8.1" << "6.3.9600" << "windows8.1";
        QTest::newRow("windows 7") << "windows" << "7" << "6.1.7601" << "windows7";
        QTest::newRow("server edition") << "windows" << "2022" << "10.0.20348" << "windows2022";
        QTest::newRow("kernel without build") << "windows" << "10" << "10.0" << "windows10";
        QTest::newRow("debian 10 is no windows") << "debian" << "10" << "4.19.22000-amd64" << "debian10";
        QTest::newRow("debian 12") << "debian" << "12" << "6.1.0-18-amd64" << "debian12";
    }

    void versionText()
    {
        QFETCH(QString, type);
        QFETCH(QString, version);
        QFETCH(QString, kernel);
        QFETCH(QString, expected);
        QCOMPARE(Utils::windowsVersionText(type, version, kernel), expected);
    }

    void thisSystem()
    {
        QCOMPARE(Utils::windowsVersionText(), QSysInfo::productType() + QSysInfo::productVersion());
        QVERIFY(!Utils::isPreWindows10());
    }

    void webView2()
    {
        QVERIFY(!Utils::isWebView2Available());
        const QStringList log = AppLog::lines();
        const int start = log.indexOf(QRegularExpression(QStringLiteral(".*开始检测系统webview2的可用性$")));
        QVERIFY(start >= 0);
        QVERIFY(log.mid(start + 1).filter(QStringLiteral("webview2不可用!")).size() == 1);
        QVERIFY(log.filter(QStringLiteral("webview2可用:")).isEmpty());
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QCoreApplication app(argc, argv);
    TestSystemProbes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemprobes.moc"
