// Answers and values the program does not control, through the whole request path against a raw TLS server
// of the test's own: answers nested 100,000 levels deep, answers past the size limit or without end, and
// header values that would add header lines of their own.
#include "ConfigFile.h"
#include "AppLog.h"
#include "InstallationSettings.h"
#include "Model/LoginInfoBean.h"
#include "RawAnswerServer.h"
#include "RequestTestService.h"
#include "Tools/net/CurlUtil.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/report/LogRedactor.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
// A request's outcome as its owner hears it.
struct Heard
{
    bool done = false;
    bool failed = false;
    int code = 0;
    QByteArray body;
    QString uuid;
};
}  // namespace

class TstHostileAnswers : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    RawAnswerServer m_raw;
    LoginInfoBean m_user;

    // Quiet failures that still reach the owner.
    static QVariantMap* failureOptions()
    {
        return new QVariantMap{{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true},
                               {QStringLiteral("_net_failed_hide_common"), true}};
    }

    static Heard post(const QString& url, QVariantMap* option = failureOptions(),
                      QMap<QString, QString>* headers = nullptr)
    {
        HttpRequrest requester;
        Heard heard;
        const auto record = [&heard](bool failed) {
            return [&heard, failed](int code, QByteArray body, QString, QVariantMap o) {
                heard = Heard{true, failed, code, body, o.value(QStringLiteral("_uuid_")).toString()};
            };
        };
        connect(&requester, &HttpRequrest::response, &requester, record(false));
        connect(&requester, &HttpRequrest::requestFail, &requester, record(true));
        requester.post(url, QJsonObject{{QStringLiteral("q"), 1}}, QStringLiteral("HOSTILE"), true, option, headers);
        // The caller checks what was heard; a time-out shows as nothing heard.
        (void)QTest::qWaitFor([&] { return heard.done && requester.pendingCount() == 0; }, 60000);
        return heard;
    }

    static QStringList linesOf(const QString& uuid) { return AppLog::lines().filter(QStringLiteral("traceId: ") + uuid); }

    // The program still talks to the service after a hostile answer.
    void stillWorks()
    {
        m_service.service.script(QStringLiteral("/middle/after"), ScriptedAnswer::ok());
        const Heard after = post(m_service.url(QStringLiteral("/middle/after")));
        QVERIFY(after.done);
        QCOMPARE(after.failed, false);
        QCOMPARE(after.code, 0);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(m_raw.start(QFileInfo(m_service.service.caFile()).path(), RequestTestService::keyFile()));
    }

    void init()
    {
        DataCenter::instance()->userInfo = nullptr;
        DataCenter::instance()->setLoginStatus(0);
        InstallationSettings::instance()->setValue(QStringLiteral("net/max_answer_bytes"), QString());
    }

    // A 600 KB answer of 100,000 nested objects reaches its owner whole and deciphered; its log line is
    // short, shows the levels above the bound and masks the rest, the secret at the bottom included, and
    // names the answer's size.
    void deeplyNestedAnswer()
    {
        const int levels = 100000;
        const Heard heard = post(m_raw.url(QStringLiteral("/nested?levels=%1").arg(levels)));
        QVERIFY(heard.done);
        QCOMPARE(heard.failed, false);
        QCOMPARE(heard.code, 0);
        const QByteArray expected = QByteArray("{\"a\":").repeated(levels) + "{\"password\":\""
            + RawAnswerServer::nestedSecret().toLatin1() + "\"}" + QByteArray("}").repeated(levels);
        QCOMPARE(heard.body.size(), expected.size());
        QVERIFY(heard.body == expected);

        const QStringList answerLines = linesOf(heard.uuid).filter(QStringLiteral(". response: "));
        QCOMPARE(answerLines.size(), 1);
        const QString line = answerLines.first();
        QVERIFY2(line.size() < 4096, qPrintable(QString::number(line.size())));
        // The line keeps the answer's first bytes, whose levels below the bound are masked, and its size.
        QVERIFY2(line.endsWith(QStringLiteral(". response: ") + QStringLiteral("{\"a\":").repeated(LogRedactor::MaxDepth)
                               + QStringLiteral("\"******\" ...(%1 bytes in all). network code:200").arg(expected.size())),
                 qPrintable(line.right(300)));
        QCOMPARE(AppLog::lines().filter(RawAnswerServer::nestedSecret()).size(), 0);
        QCOMPARE(m_raw.requests().filter(QStringLiteral("/nested")).size(), 1);
    }

    // The installation's answer limit: a positive number of bytes, 64 MiB otherwise, never above 1 GiB.
    void answerLimitSetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes");
        const qint64 mib = 1 << 20;
        QTest::newRow("absent") << QString() << 64 * mib;
        QTest::newRow("not a number") << "lots" << 64 * mib;
        QTest::newRow("zero") << "0" << 64 * mib;
        QTest::newRow("negative") << "-5" << 64 * mib;
        QTest::newRow("small") << " 4096 " << qint64(4096);
        QTest::newRow("over the ceiling") << "8589934592" << 1024 * mib;
    }

    void answerLimitSetting()
    {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        InstallationSettings::instance()->setValue(QStringLiteral("net/max_answer_bytes"), text);
        QCOMPARE(InstallationSettings::instance()->maxAnswerBytes(), bytes);
    }

    // Answers past the limit end as failures with a line of their own; the program lives on.
    void answerPastTheLimit_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("limit");   // 0: the default
        QTest::addColumn<bool>("fits");
        const qint64 mib = 1 << 20;
        QTest::newRow("announced length over") << "/size?bytes=2097153&length=1" << mib << false;
        QTest::newRow("announced, never sent") << "/announce?bytes=2097153" << mib << false;
        QTest::newRow("no length, over") << "/size?bytes=1048577" << mib << false;
        QTest::newRow("exactly the limit") << "/size?bytes=1048576&length=1" << mib << true;
        QTest::newRow("endless, default limit") << "/endless" << qint64(0) << false;
    }

    void answerPastTheLimit()
    {
        QFETCH(QString, target);
        QFETCH(qint64, limit);
        QFETCH(bool, fits);
        if (limit > 0)
            InstallationSettings::instance()->setValue(QStringLiteral("net/max_answer_bytes"), QString::number(limit));
        const qint64 effective = InstallationSettings::instance()->maxAnswerBytes();
        QCOMPARE(effective, limit > 0 ? limit : qint64(64) << 20);
        const QString stopped = QStringLiteral("answer larger than %1 bytes, transfer stopped").arg(effective);
        const int before = AppLog::count(stopped);

        const Heard heard = post(m_raw.url(target));
        QVERIFY(heard.done);
        if (fits) {
            QCOMPARE(heard.failed, false);
            QCOMPARE(heard.body.size(), int(limit));
            QCOMPARE(AppLog::count(stopped), before);
        } else {
            QCOMPARE(heard.failed, true);
            QCOMPARE(heard.code, -1);
            QCOMPARE(AppLog::count(stopped), before + 1);
            QCOMPARE(linesOf(heard.uuid).filter(QStringLiteral("http failed.errorCode: 63")).size(), 1);
        }
        stillWorks();
    }

    // An upload keeps its answer under the same limit.
    void uploadAnswerPastTheLimit()
    {
        InstallationSettings::instance()->setValue(QStringLiteral("net/max_answer_bytes"), QStringLiteral("1048576"));
        const QString stopped = QStringLiteral("answer larger than 1048576 bytes, transfer stopped");
        const int before = AppLog::count(stopped);
        HttpRequrest requester;
        Heard heard;
        connect(&requester, &HttpRequrest::requestFail, &requester, [&heard](int code, QByteArray, QString, QVariantMap o) {
            heard = Heard{true, true, code, {}, o.value(QStringLiteral("_uuid_")).toString()};
        });
        requester.sendFile(QStringLiteral("UPLOAD"), m_raw.url(QStringLiteral("/size?bytes=1048577")),
                           new QMap<QString, QString>{{QStringLiteral("field"), QStringLiteral("x")}}, failureOptions());
        QTRY_VERIFY_WITH_TIMEOUT(heard.done && requester.pendingCount() == 0, 30000);
        QCOMPARE(heard.code, -1);
        QCOMPARE(AppLog::count(stopped), before + 1);
        QCOMPARE(linesOf(heard.uuid).filter(QStringLiteral("http failed.errorCode: 63")).size(), 1);
        stillWorks();
    }

    // The method of a custom exchange is the request line's first word: one with a space or a line break
    // would rewrite the request, so nothing is sent.
    void methodWithLineBreak_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("sent");
        QTest::newRow("PUT") << "PUT" << true;
        QTest::newRow("line break") << "GET /x HTTP/1.1\r\nX-Injected: m" << false;
        QTest::newRow("space") << "GET /other" << false;
        QTest::newRow("empty") << "" << false;
    }

    void methodWithLineBreak()
    {
        QFETCH(QString, method);
        QFETCH(bool, sent);
        const int connectionsBefore = m_raw.connections();
        CurlUtil worker;   // on this thread: the signal comes before request() returns
        int failure = 0;
        int status = 0;
        connect(&worker, &CurlUtil::requestFail, this, [&failure](int code) { failure = code; });
        connect(&worker, &CurlUtil::response, this, [&status](int code) { status = code; });
        QVariantMap option;
        worker.request(method, RequestContext{}, m_raw.url(QStringLiteral("/size?bytes=2&length=1")), QByteArray("{}"), &option);
        if (sent) {
            QCOMPARE(status, 200);
            QTRY_COMPARE(m_raw.connections(), connectionsBefore + 1);
        } else {
            QCOMPARE(failure, int(CURLE_BAD_FUNCTION_ARGUMENT));
            QTest::qWait(200);
            QCOMPARE(m_raw.connections(), connectionsBefore);
            QCOMPARE(AppLog::lines().filter(QStringLiteral("X-Injected")).size(), 0);
        }
    }

    // A header value with a line break fails the request at once: no connection, no header line in the
    // log, the header named but its value never shown.
    void lineBreakInHeader_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("secretPart");   // what the log must never show
        QTest::newRow("access token") << "token" << "Authorization" << "tok-1\r\nX-Injected: cr-lf-1" << "cr-lf-1";
        QTest::newRow("location") << "location" << "X-Location" << "loc\nX-Injected: lf-2" << "lf-2";
        QTest::newRow("extra header") << "extra" << "X-Extra" << "v\rX-Injected: cr-3" << "cr-3";
        // A broken name is shown with its line break escaped: one log record, no line of its own.
        QTest::newRow("extra header name") << "extraName" << "X-Extra\\r\\nX-Injected: name-4" << "plain" << "";
        QTest::newRow("upload header") << "upload" << "X-Upload" << "u\r\nX-Injected: upload-5" << "upload-5";
    }

    void lineBreakInHeader()
    {
        QFETCH(QString, where);
        QFETCH(QString, header);
        QFETCH(QString, value);
        QFETCH(QString, secretPart);
        const int connectionsBefore = m_raw.connections();
        const int headerLinesBefore = AppLog::count(QStringLiteral("http headers:"));
        m_user.accessToken = QStringLiteral("plain-token");
        m_user.xlocation.clear();
        if (where == QLatin1String("token"))
            m_user.accessToken = value;
        if (where == QLatin1String("location"))
            m_user.xlocation = value;
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);

        Heard heard;
        if (where == QLatin1String("upload")) {
            HttpRequrest requester;
            connect(&requester, &HttpRequrest::requestFail, &requester,
                    [&heard](int code, QByteArray, QString, QVariantMap o) {
                        heard = Heard{true, true, code, {}, o.value(QStringLiteral("_uuid_")).toString()};
                    });
            QVariantMap* option = failureOptions();
            option->insert(QStringLiteral("headers"), QVariant::fromValue(QVariantMap{{header, value}}));
            requester.sendFile(QStringLiteral("UPLOAD"), m_raw.url(QStringLiteral("/size?bytes=2&length=1")),
                               new QMap<QString, QString>{{QStringLiteral("field"), QStringLiteral("x")}}, option);
            QTRY_VERIFY_WITH_TIMEOUT(heard.done && requester.pendingCount() == 0, TestWaits::kEventMs);
        } else {
            auto* extra = new QMap<QString, QString>;
            if (where == QLatin1String("extra"))
                extra->insert(header, value);
            if (where == QLatin1String("extraName"))
                extra->insert(QStringLiteral("X-Extra\r\nX-Injected: name-4"), value);
            heard = post(m_raw.url(QStringLiteral("/size?bytes=2&length=1")), failureOptions(), extra);
        }
        QVERIFY(heard.done);
        QCOMPARE(heard.failed, true);
        QCOMPARE(heard.code, -1);
        // Nothing went out: the server never saw a connection.
        QTest::qWait(200);
        QCOMPARE(m_raw.connections(), connectionsBefore);
        QCOMPARE(AppLog::count(QStringLiteral("http headers:")), headerLinesBefore);
        const QStringList lines = AppLog::lines();
        QCOMPARE(lines.filter(QStringLiteral("http header %1 refused").arg(header)).size(), 1);
        QCOMPARE(linesOf(heard.uuid).filter(QStringLiteral("http failed.errorCode: 43")).size(), 1);
        if (!secretPart.isEmpty())
            QCOMPARE(lines.filter(secretPart).size(), 0);

        // The same request with a clean value goes out.
        m_user.accessToken = QStringLiteral("plain-token");
        m_user.xlocation.clear();
        DataCenter::instance()->setLoginStatus(0);
        DataCenter::instance()->userInfo = nullptr;
        stillWorks();
    }
};

QTEST_MAIN(TstHostileAnswers)
#include "tst_hostileanswers.moc"
