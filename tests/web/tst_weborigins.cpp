// Which pages may call the client (origins from the installation settings) and the certificate rule for
// pages the web engine refuses, checked against the local service's certificates and openssl's verdict.
#include "AppLog.h"
#include "InstallationSettings.h"
#include "LocalService.h"
#include "TestEnv.h"
#include "platform/bridge/CertificateCheck.h"
#include "platform/bridge/WebOrigins.h"

#include <QApplication>
#include <QFile>
#include <QSslCertificate>
#include <QTest>

// Tests origin handling and certificate checking with tables of inputs and expected answers,
// without opening a page. Two local services, each with its own certificate directory, are started
// once before the tables run; the installation names the CA file of only one of them. Tables that
// depend on settings write them anew in each row before asking. A certificate row puts its
// question twice, to the client's rule and to the openssl program, and both must give the expected
// answer.
class TstWebOrigins : public QObject
{
    Q_OBJECT
private:
    LocalService m_service{serviceOptions(QStringLiteral("/trusted"))};
    LocalService m_stranger{serviceOptions(QStringLiteral("/stranger"))};
    QString m_selfSigned;

    // Static because the member initialisers above call it while the object is still being built.
    // The sub-directory keeps the two services' certificates apart, and the certificate rows later
    // read server.pem from these same directories.
    static LocalService::Options serviceOptions(const QString& sub)
    {
        LocalService::Options o;
        o.certDir = TestEnv::root() + sub;
        o.rsaBits = 1024;
        o.sessionPaths = false;
        return o;
    }

    // A file that cannot be read gives an empty list, which the rule refuses. The rows that expect
    // acceptance therefore also prove that the path was right.
    static QList<QSslCertificate> chain(const QString& file) { return QSslCertificate::fromPath(file, QSsl::Pem); }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        QVERIFY2(m_stranger.start(&error), qPrintable(error));
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.caFile()}});
        // A certificate for localhost that no CA vouches for.
        m_selfSigned = TestEnv::root() + QStringLiteral("/self.pem");
        const int rc = TestEnv::runProgram(QStringLiteral("openssl"),
                                           {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                            "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                                            "-keyout", TestEnv::root() + "/self-key.pem", "-out", m_selfSigned});
        QCOMPARE(rc, 0);
    }

    void originOf_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("origin");
        QTest::newRow("port kept") << "https://127.0.0.1:8443/pc/iot/index?token=x" << "https://127.0.0.1:8443";
        QTest::newRow("default port dropped") << "https://Service.Example:443/a" << "https://service.example";
        QTest::newRow("http default") << "http://host.example:80" << "http://host.example";
        QTest::newRow("upper-case scheme") << "HTTPS://host.example:9000" << "https://host.example:9000";
        QTest::newRow("user info ignored") << "https://user:pw@host.example/x" << "https://host.example";
        QTest::newRow("ipv6") << "https://[::1]:8443/" << "https://[::1]:8443";
        // From here on the addresses have no host to build an origin from, and the result is an
        // empty string. The comparison treats null and empty strings as equal, so either passes.
        QTest::newRow("file") << "file:///etc/hostname" << "";
        QTest::newRow("data") << "data:text/html,hi" << "";
        QTest::newRow("opaque null") << "null" << "";
        QTest::newRow("empty") << "" << "";
    }

    void originOf()
    {
        QFETCH(QString, address);
        QFETCH(QString, origin);
        QCOMPARE(WebOrigins::originOf(address), origin);
    }

    void allowedOrigins_data()
    {
        QTest::addColumn<QString>("aiHost");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("base url") << "" << "https://127.0.0.1:8443" << true;
        QTest::newRow("web origin") << "" << "https://pages.example" << true;
        QTest::newRow("web origin, other port") << "" << "https://pages.example:8443" << false;
        // The match is on the text of the origin: localhost may reach the same machine, but it is
        // not the configured 127.0.0.1.
        QTest::newRow("other name of the base") << "" << "https://localhost:8443" << false;
        QTest::newRow("http instead of https") << "" << "http://127.0.0.1:8443" << false;
        QTest::newRow("suffix trick") << "" << "https://pages.example.evil.example" << false;
        QTest::newRow("no ai host set") << "" << "https://ai.local" << false;
        QTest::newRow("ai host name") << "ai.local" << "https://ai.local" << true;
        QTest::newRow("ai host with port") << "ai.local:9443" << "https://ai.local:9443" << true;
        QTest::newRow("ai host with port, default port") << "ai.local:9443" << "https://ai.local" << false;
        QTest::newRow("ai host as address") << "https://ai.local:7000/chat" << "https://ai.local:7000" << true;
        QTest::newRow("opaque") << "ai.local" << "null" << false;
    }

    void allowedOrigins()
    {
        QFETCH(QString, aiHost);
        QFETCH(QString, origin);
        QFETCH(bool, allowed);
        TestEnv::writeInstallation({{QStringLiteral("service/base_url"), QStringLiteral("https://127.0.0.1:8443")},
                                    {QStringLiteral("service/web_origin"), QStringLiteral("https://pages.example/")},
                                    {QStringLiteral("service/ai_host"), aiHost},
                                    {QStringLiteral("service/ca_bundle"), m_service.caFile()}});
        QCOMPARE(WebOrigins::isAllowed(origin), allowed);
    }

    // The rule's verdict, and openssl's own for the same chain, CA file and name.
    void certificateRule_data()
    {
        QTest::addColumn<QString>("chainFile");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        const QString trusted = TestEnv::root() + QStringLiteral("/trusted/server.pem");
        const QString stranger = TestEnv::root() + QStringLiteral("/stranger/server.pem");
        QTest::newRow("address") << trusted << "127.0.0.1" << true;
        QTest::newRow("name") << trusted << "localhost" << true;
        QTest::newRow("name in capitals") << trusted << "LOCALHOST" << true;
        QTest::newRow("other name") << trusted << "service.example" << false;
        QTest::newRow("other address") << trusted << "127.0.0.2" << false;
        QTest::newRow("CA not in the bundle") << stranger << "127.0.0.1" << false;
        // "self" is not a path; the test replaces it with the file made in initTestCase.
        QTest::newRow("self-signed") << "self" << "localhost" << false;
        QTest::newRow("no host") << trusted << "" << false;
    }

    void certificateRule()
    {
        QFETCH(QString, chainFile);
        QFETCH(QString, host);
        QFETCH(bool, accepted);
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.caFile()}});
        const QString file = chainFile == QLatin1String("self") ? m_selfSigned : chainFile;
        QCOMPARE(CertificateCheck::verifiesFor(chain(file), host), accepted);
        // Without a host there is no name to hand to openssl, so this row checks the client's rule
        // alone.
        if (host.isEmpty())
            return;
        const bool isAddress = !QHostAddress(host).isNull();
        QByteArray out;
        const int rc = TestEnv::runProgram(QStringLiteral("openssl"),
                                           {"verify", "-CAfile", m_service.caFile(), "-purpose", "sslserver",
                                            isAddress ? "-verify_ip" : "-verify_hostname", host, file},
                                           &out, &out);
        // openssl verify exits with 0 only when the chain and the name both hold, so the exit code
        // can be compared directly with the expected verdict.
        QCOMPARE(rc == 0, accepted);
    }

    void emptyChainRefused()
    {
        QVERIFY(!CertificateCheck::verifiesFor({}, QStringLiteral("localhost")));
        // A list holding one null certificate is not empty, so a check of the list's length alone
        // would let it through.
        QVERIFY(!CertificateCheck::verifiesFor({QSslCertificate()}, QStringLiteral("localhost")));
    }

    // These checks need no web page: a program using them does not load the web engine at all.
    void webEngineNotLoaded()
    {
        // The shorter library name also matches the Core and Widgets libraries. Qt Test runs the
        // slots in the order they are declared, so this one sees whatever the checks above have
        // loaded.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("libQt5WebEngine"));
    }

    void cleanupTestCase()
    {
        m_service.stop();
        m_stranger.stop();
    }
};

int main(int argc, char** argv)
{
    // Must come before the test object is built, because its members read TestEnv::root() in their
    // initialisers.
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstWebOrigins test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_weborigins.moc"
