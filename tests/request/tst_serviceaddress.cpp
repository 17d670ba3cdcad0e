// Service addresses: a value from outside stays exactly one path segment whatever it holds, read back by
// QUrl and by the local HTTPS service; query values and the token and portal links keep their values whole.
#include "DataCenter.h"
#include "RequestTestService.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {
const QString kBase = QStringLiteral("https://meet.example.test:8443");
const QString kCheck = QStringLiteral("/middle/meeting/check");

QString decoded(const QString& encoded) { return QUrl::fromPercentEncoding(encoded.toLatin1()); }

// The segment values the address tests run through; the local service refuses control characters in a
// decoded path before any handler sees it, so its table leaves them out.
void addSegmentRows(bool withControls)
{
    QTest::addColumn<QString>("value");
    QTest::newRow("slash") << "/";
    QTest::newRow("question mark") << "?";
    QTest::newRow("hash") << "#";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("three dots") << "...";
    QTest::newRow("percent") << "%";
    QTest::newRow("encoded slash") << "%2F";
    QTest::newRow("encoded dots") << "%2E%2E";
    QTest::newRow("climbing") << "12/../x?y=1#z";
    QTest::newRow("spaces") << " 12 34 ";
    QTest::newRow("plus, ampersand, equals, semicolon") << "a+b&c=d;e";
    QTest::newRow("backslash") << "..\\..\\x";
    if (withControls)
        QTest::newRow("line break") << "1\r\nX-Injected: 1";
    QTest::newRow("non-ASCII") << QStringLiteral("家/群?#1 ..");
    QTest::newRow("long digits") << QString(64, QLatin1Char('9'));
    QTest::newRow("plain digits") << "91234567";
}
} // namespace

class TstServiceAddress : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_service.service.data().setTokenRequired(false);
    }

    void init() { m_service.service.clearRequests(); }

    // Between two fixed parts of the path, the value is one segment: QUrl reads back the same segments,
    // the value among them, no query and no fragment. The segment as built holds nothing but unreserved
    // characters other than "." and percent-escapes (QUrl itself shows an escaped "." as ".").
    void segmentStaysOne_data() { addSegmentRows(true); }

    void segmentStaysOne()
    {
        QFETCH(QString, value);
        const QString address = ServiceAddress(kBase)
                                    .path(QStringLiteral("/middle/contact/group"))
                                    .segment(value)
                                    .path(QStringLiteral("/invite/user/list"))
                                    .toString();
        const QUrl url(address, QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("meet.example.test"));
        QCOMPARE(url.port(), 8443);
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
        QCOMPARE(segments.size(), 8);
        QCOMPARE(segments.mid(0, 4), (QStringList{"", "middle", "contact", "group"}));
        QCOMPARE(segments.mid(5), (QStringList{"invite", "user", "list"}));
        QCOMPARE(decoded(segments.at(4)), value);
        const QString prefix = kBase + QStringLiteral("/middle/contact/group/");
        const QString suffix = QStringLiteral("/invite/user/list");
        QVERIFY(address.startsWith(prefix) && address.endsWith(suffix));
        const QString built = address.mid(prefix.size(), address.size() - prefix.size() - suffix.size());
        QVERIFY2(QRegularExpression(QStringLiteral("^([A-Za-z0-9_~-]|%[0-9A-F]{2})+$")).match(built).hasMatch(),
                 qPrintable(built));
        QCOMPARE(decoded(built), value);
        QCOMPARE(built, ServiceAddress::encodeSegment(value));
    }

    // Several segments at the end, and the session's own service as DataCenter knows it.
    void segmentsOnSessionService()
    {
        DataCenter* center = DataCenter::instance();
        const QString saved = center->serverInfo.serverBaseUrl;
        center->serverInfo.serverBaseUrl = kBase;
        const QString address = ServiceAddress::api(kCheck, {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("7")});
        center->serverInfo.serverBaseUrl = saved;
        QCOMPARE(address, kBase + kCheck + QStringLiteral("/a%2Fb/%2E%2E/7"));
        QCOMPARE(ServiceAddress::api(QStringLiteral("/middle/meeting/list")), saved + QStringLiteral("/middle/meeting/list"));
    }

    // An empty segment would name the shorter path: the address is refused, wherever the segment stands.
    void emptySegmentRefused()
    {
        const ServiceAddress refused = ServiceAddress(kBase).path(kCheck).segment(QString());
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.toString(), QString());
        QCOMPARE(refused.path(QStringLiteral("/x")).query(QStringLiteral("a"), QStringLiteral("b")).toString(), QString());
        QCOMPARE(ServiceAddress(kBase).at(kCheck, {QStringLiteral("1"), QString()}), QString());
        QCOMPARE(ServiceAddress::encodeSegment(QString()), QString());
        QVERIFY(!ServiceAddress(kBase).path(kCheck).isRefused());
    }

    // Query items come back whole, in order, whatever they hold.
    void queryValuesWhole()
    {
        const QList<QPair<QString, QString>> items{{QStringLiteral("xlocation"), QStringLiteral("a&b=c/深圳 #1")},
                                                   {QStringLiteral("k+y"), QStringLiteral("1+1%20")},
                                                   {QStringLiteral("empty"), QString()}};
        ServiceAddress address = ServiceAddress(kBase).path(QStringLiteral("/share")).segment(QStringLiteral("77"));
        for (const auto& item : items)
            address = address.query(item.first, item.second);
        const QUrl url(address.toString(), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.path(), QStringLiteral("/share/77"));
        QVERIFY(!url.hasFragment());
        QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded), items);
        QCOMPARE(address.toString(), kBase + QStringLiteral("/share/77?xlocation=a%26b%3Dc%2F%E6%B7%B1%E5%9C%B3%20%231"
                                                              "&k%2By=1%2B1%2520&empty="));
    }

    // The token goes last; only https addresses with a host get it.
    void tokenLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sourceId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "https://shop.example.test/pc/iot/index" << "" << "https://shop.example.test/pc/iot/index?token=T%26k%3D1%2B%23%20";
        QTest::newRow("own query kept, extra first") << "https://shop.example.test/order?x=1" << "100001"
                                                     << "https://shop.example.test/order?x=1&sourceid=100001&token=T%26k%3D1%2B%23%20";
        QTest::newRow("http") << "http://shop.example.test/order" << "100001" << "";
        QTest::newRow("no host") << "https:///order" << "" << "";
        QTest::newRow("not an address") << "shop order" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }

    void tokenLinks()
    {
        QFETCH(QString, url);
        QFETCH(QString, sourceId);
        QFETCH(QString, expected);
        const QString token = QStringLiteral("T&k=1+# ");
        ServiceAddress::Query extra;
        if (!sourceId.isEmpty())
            extra.append({QStringLiteral("sourceid"), sourceId});
        const QString link = ServiceAddress::withToken(url, extra, token);
        QCOMPARE(link, expected);
        if (!expected.isEmpty())
            QCOMPARE(QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), token);
    }

    // The nonce and the landing page come back whole; the portal's page opens on its login route.
    void portalLinks_data()
    {
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<QString>("expected");
        QTest::newRow("web management") << "" << "https://portal.example.test/?lang=zh-CN&customer=norvane&nonce=n%26o%3Dn%2Bc%23e%25"
                                                 "&redirect=user_conference_list#/login";
        QTest::newRow("seminars") << "user_webinar_new" << "https://portal.example.test/?lang=zh-CN&customer=norvane&nonce=n%26o%3Dn%2Bc%23e%25"
                                                           "&redirect=user_webinar_new#/login";
    }

    void portalLinks()
    {
        QFETCH(QString, redirect);
        QFETCH(QString, expected);
        const QString portal = QStringLiteral("https://portal.example.test");
        const QString nonce = QStringLiteral("n&o=n+c#e%");
        const QString link = redirect.isEmpty() ? ServiceAddress::portalAddress(portal, nonce)
                                                : ServiceAddress::portalAddress(portal, nonce, redirect);
        QCOMPARE(link, expected);
        const QUrl url(link, QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.fragment(), QStringLiteral("/login"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("nonce"), QUrl::FullyDecoded), nonce);
        QCOMPARE(query.queryItemValue(QStringLiteral("redirect"), QUrl::FullyDecoded),
                 redirect.isEmpty() ? QStringLiteral("user_conference_list") : redirect);
    }

    // The portal links of an ended meeting: names in the order given, every value whole.
    void portalLinkItems()
    {
        const QString portal = QStringLiteral("https://portal.example.test");
        const QList<QPair<QString, QString>> items{{"lang", "zh-CN"}, {"nonce", "n&o=n+c#e%"}, {"redirect", "user_mmr_record"},
                                                   {"conferenceUUID", "中文 &#/1"}, {"conferenceId", "97000001"}};
        const QString link = ServiceAddress::portalLink(portal, items);
        QCOMPARE(link, portal + "/?lang=zh-CN&nonce=n%26o%3Dn%2Bc%23e%25&redirect=user_mmr_record"
                                "&conferenceUUID=%E4%B8%AD%E6%96%87%20%26%23%2F1&conferenceId=97000001#/login");
        QCOMPARE(QUrlQuery(QUrl(link, QUrl::StrictMode)).queryItems(QUrl::FullyDecoded), items);
    }

    // The AI pages: the meeting id one segment, the access token as a value, only towards an https host.
    void aiLinks_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("video");
        QTest::newRow("https") << "https://ai.example.test:8443" << "会 M&#/1"
                               << "https://ai.example.test:8443/aisub/%E4%BC%9A%20M%26%23%2F1?Authorization=T%26k%3D1%2B%23&xlocation=%E5%8C%97%E4%BA%AC"
                               << "https://ai.example.test:8443/aivideo/%E4%BC%9A%20M%26%23%2F1?index=2&Authorization=T%26k%3D1%2B%23"
                                  "&xlocation=%E5%8C%97%E4%BA%AC&confUUID=u%26%231";
        QTest::newRow("http") << "http://ai.example.test" << "M1" << "" << "";
        QTest::newRow("no host") << "" << "M1" << "" << "";
        QTest::newRow("no meeting id") << "https://ai.example.test" << "" << "" << "";
    }

    void aiLinks()
    {
        QFETCH(QString, host);
        QFETCH(QString, meetingId);
        QFETCH(QString, subtitle);
        QFETCH(QString, video);
        const QString token = QStringLiteral("T&k=1+#");
        const QString xlocation = QStringLiteral("北京");
        QCOMPARE(ServiceAddress::aiSubtitleAddress(host, meetingId, token, xlocation), subtitle);
        QCOMPARE(ServiceAddress::aiVideoAddress(host, meetingId, 2, token, xlocation, QStringLiteral("u&#1")), video);
    }

    // Over TLS to the local service: the meeting check for a number seeded under the hostile value arrives
    // at that meeting's path, on the wire exactly as built (no step on the way resolved a dot segment),
    // and the service answers with that meeting.
    void checkArrivesWhole_data() { addSegmentRows(false); }

    void checkArrivesWhole()
    {
        QFETCH(QString, value);
        const QString group = QStringLiteral("g-") + QString::number(qHash(value), 16);
        QJsonObject meetings = m_service.service.data().section(QStringLiteral("meetings"));
        meetings.insert(value, QJsonObject{{QStringLiteral("imGroupId"), group}, {QStringLiteral("state"), QStringLiteral("running")}});
        m_service.service.data().setSection(QStringLiteral("meetings"), meetings);

        HttpRequrest request;
        QSignalSpy answers(&request, &HttpRequrest::response);
        request.post(ServiceAddress::api(kCheck, {value}), QJsonObject(), QStringLiteral("CHECK"), true);
        const auto sent = m_service.service.waitForRequest(kCheck + QLatin1Char('/') + value, TestWaits::kEventMs);
        QVERIFY(sent);
        QCOMPARE(sent->target, kCheck + QLatin1Char('/') + ServiceAddress::encodeSegment(value));
        QCOMPARE(sent->query, QString());
        QVERIFY(answers.count() > 0 || answers.wait(TestWaits::kEventMs));
        QCOMPARE(answers.first().at(0).toInt(), 0);
        const QJsonObject answer = QJsonDocument::fromJson(answers.first().at(1).toByteArray()).object();
        QCOMPARE(answer.value(QStringLiteral("imGroupId")).toString(), group);
        QCOMPARE(m_service.service.requestCount(), 1);
    }
};

QTEST_MAIN(TstServiceAddress)
#include "tst_serviceaddress.moc"
