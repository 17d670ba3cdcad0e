#include "Tools/net/ProxyConnection.h"
#include "Tools/util/Utils.h"

#include <QNetworkProxy>
#include <QTest>

// The proxy address text "scheme://host:port[@user:password]" read into a QNetworkProxy.
class TestProxyText : public QObject
{
    Q_OBJECT

    static void addColumns()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
    }

    // Texts in the documented form: they read into their fields, and the fields write back to the text.
    static void addWellFormed()
    {
        const int socks = QNetworkProxy::Socks5Proxy;
        const int http = QNetworkProxy::HttpProxy;
        QTest::newRow("socks5") << "socks5://10.1.2.3:1080" << socks << "10.1.2.3" << 1080 << "" << "";
        QTest::newRow("socks5 with credentials") << "socks5://10.1.2.3:1080@alice:s3cret" << socks << "10.1.2.3" << 1080
                                                 << "alice" << "s3cret";
        QTest::newRow("http host name") << "http://proxy.example.com:3128" << http << "proxy.example.com" << 3128 << "" << "";
        QTest::newRow("http with credentials") << "http://127.0.0.1:8888@bob.smith:p%w/rd!" << http << "127.0.0.1" << 8888
                                               << "bob.smith" << "p%w/rd!";
        QTest::newRow("highest port") << "http://h:65535" << http << "h" << 65535 << "" << "";
        QTest::newRow("unicode user") << "socks5://h:1@用户:密码" << socks << "h" << 1 << "用户" << "密码";
    }

private slots:
    void readsTheText_data()
    {
        addColumns();
        addWellFormed();
        const int socks = QNetworkProxy::Socks5Proxy;
        const int http = QNetworkProxy::HttpProxy;
        const int dflt = QNetworkProxy::DefaultProxy;
        QTest::newRow("http without port") << "http://proxy.local" << http << "proxy.local" << 0 << "" << "";
        QTest::newRow("https keeps default type") << "https://10.0.0.1:443" << dflt << "10.0.0.1" << 443 << "" << "";
        QTest::newRow("upper-case scheme") << "SOCKS5://h:1" << dflt << "h" << 1 << "" << "";
        QTest::newRow("password with colon") << "socks5://h:1@u:pa:ss" << socks << "h" << 1 << "u" << "pa";
        QTest::newRow("second at ends credentials") << "socks5://h:1@u:p@x:y" << socks << "h" << 1 << "u" << "p";
        QTest::newRow("port not a number") << "http://h:80a" << http << "h" << 0 << "" << "";
        QTest::newRow("port too big") << "http://h:70000" << http << "h" << 0 << "" << "";
        QTest::newRow("negative port") << "http://h:-1" << http << "h" << 0 << "" << "";
        QTest::newRow("user without password") << "socks5://h:9@u" << socks << "h" << 9 << "u" << "";
        QTest::newRow("empty credentials") << "socks5://h:9@" << socks << "h" << 9 << "" << "";
        QTest::newRow("empty") << "" << dflt << "" << 0 << "" << "";
        QTest::newRow("scheme only") << "socks5://" << socks << "" << 0 << "" << "";
        QTest::newRow("no scheme") << "10.1.2.3:1080" << dflt << "10.1.2.3" << 1080 << "" << "";
        QTest::newRow("second scheme separator") << "http://a://b:1" << http << "a" << 0 << "" << "";
        QTest::newRow("IPv6 in brackets") << "http://[::1]:8080" << http << "::1" << 8080 << "" << "";
        QTest::newRow("IPv6 without port") << "http://[fe80::1]" << http << "fe80::1" << 0 << "" << "";
        QTest::newRow("IPv6 with credentials") << "http://[2001:db8::2]:3128@u:p" << http << "2001:db8::2" << 3128 << "u" << "p";
        // Without a sealed password the credentials are an older client's, as typed.
        QTest::newRow("percent as typed") << "socks5://h:1@%E7%94%A8:p%41" << socks << "h" << 1 << "%E7%94%A8" << "p%41";
        QTest::newRow("sealed elsewhere: read as typed") << "http://h:1@u%41:~AAAA" << http << "h" << 1 << "u%41" << "~AAAA";
    }

    void readsTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        const QNetworkProxy proxy = Utils::parseProxyUrl(text);
        QCOMPARE(int(proxy.type()), type);
        QCOMPARE(proxy.hostName(), host);
        QCOMPARE(int(proxy.port()), port);
        QCOMPARE(proxy.user(), user);
        QCOMPARE(proxy.password(), password);
    }

    void fieldsWriteBackToTheText_data()
    {
        addColumns();
        addWellFormed();
    }

    void fieldsWriteBackToTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QString written = (type == QNetworkProxy::Socks5Proxy ? QStringLiteral("socks5") : QStringLiteral("http"))
                          + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(port);
        if (!user.isEmpty())
            written += QLatin1Char('@') + user + QLatin1Char(':') + password;
        QCOMPARE(written, text);
        const QNetworkProxy proxy = Utils::parseProxyUrl(written);
        QCOMPARE(proxy.hostName(), host);
        QCOMPARE(proxy.user(), user);
    }

    // What the settings page stores reads back as typed, whatever the fields hold, and never carries the
    // password as typed or percent-encoded.
    void storedFormReadsBack_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("readPassword");
        QTest::newRow("address only") << "10.0.0.1" << 3128 << "" << "" << "";
        QTest::newRow("plain credentials") << "proxy.example.com" << 8080 << "alice" << "s3cret" << "s3cret";
        QTest::newRow("colon and at") << "10.0.0.1" << 1 << "u:s@r" << "p:a@ss%w" << "p:a@ss%w";
        QTest::newRow("IPv6 host") << "::1" << 65535 << "v6" << "pw" << "pw";
        QTest::newRow("IPv6 full host") << "2001:db8:0:0:0:0:0:1" << 80 << "" << "" << "";
        QTest::newRow("tilde and percent") << "h.example.com" << 8 << "~me%" << "~%41" << "~%41";
        QTest::newRow("unicode") << "h.example.com" << 9 << "用户" << "密码" << "密码";
        QTest::newRow("user, empty password") << "h.example.com" << 9 << "solo" << "" << "";
        QTest::newRow("encoded-looking user") << "h.example.com" << 9 << "a%41b" << "p%41" << "p%41";
        QTest::newRow("password without user: dropped") << "h.example.com" << 9 << "" << "lonely" << "";
    }

    void storedFormReadsBack()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, readPassword);
        ProxyConnection connection;
        connection.protocol = QStringLiteral("http");
        connection.host = host;
        connection.port = quint16(port);
        connection.user = user;
        connection.password = password;
        const QString text = connection.toText();
        QCOMPARE(text.count(QLatin1Char('@')), user.isEmpty() ? 0 : 1);
        if (!password.isEmpty()) {
            QVERIFY2(!text.contains(password), qPrintable(text));
            QVERIFY2(!text.contains(ProxyConnection::encodeCredential(password)), qPrintable(text));
        }
        const QNetworkProxy proxy = Utils::parseProxyUrl(text);
        QCOMPARE(int(proxy.type()), int(QNetworkProxy::HttpProxy));
        QCOMPARE(proxy.hostName(), host);
        QCOMPARE(int(proxy.port()), port);
        QCOMPARE(proxy.user(), user);
        QCOMPARE(proxy.password(), readPassword);
    }
};

QTEST_GUILESS_MAIN(TestProxyText)
#include "tst_proxytext.moc"
