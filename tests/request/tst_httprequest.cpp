// The request object's mechanics against the local HTTPS service: no thread left behind, requests that
// share a context kept apart, cancellation, an owner destroyed mid-request (waiting for its own requests
// only), uploads beside short requests, the query of a GET, uploads and the reachability probe.
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/TransferThreads.h"
#include "AppLog.h"
#include "HeldRequests.h"
#include "RequestTestService.h"
#include "ThreadNames.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <atomic>

using QueryItems = QList<QPair<QString, QString>>;

namespace {
const QString kPath = QStringLiteral("/middle/test/echo");

// Collects what an owner receives.
struct Inbox
{
    struct Answer
    {
        bool ok;
        int code;
        QByteArray body;
        QString tag;
        QVariantMap option;
    };
    QList<Answer> answers;

    void watch(HttpRequrest* requester, QObject* context)
    {
        QObject::connect(requester, &HttpRequrest::response, context,
                         [this](int c, QByteArray b, QString t, QVariantMap o) { answers.append({true, c, b, t, o}); });
        QObject::connect(requester, &HttpRequrest::requestFail, context,
                         [this](int c, QByteArray b, QString t, QVariantMap o) { answers.append({false, c, b, t, o}); });
    }
};

// An owner as pages are: a QObject with its own request object.
class Owner : public QObject
{
public:
    HttpRequrest* requester = new HttpRequrest(this);
    int received = 0;
    Owner()
    {
        connect(requester, &HttpRequrest::response, this, [this] { ++received; });
        connect(requester, &HttpRequrest::requestFail, this, [this] { ++received; });
    }
};
}

class TstHttpRequest : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    int m_baseThreads = 0;
    // A slow request whose body says "held" is answered only once this is cleared.
    std::atomic<bool> m_slowHeld{false};

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        // The service echoes the deciphered body it received, so answers tell requests apart.
        m_service.service.setHandler(QStringLiteral("POST"), kPath, [](const RecordedRequest& r) {
            return ScriptedAnswer::json(QJsonObject{{QStringLiteral("echo"), r.json()}});
        });
        m_service.service.setHandler(QStringLiteral("POST"), QStringLiteral("/middle/test/slow"), [this](const RecordedRequest& r) {
            if (r.json().value(QStringLiteral("held")).toBool()) {
                QElapsedTimer held;
                held.start();
                while (m_slowHeld && held.elapsed() < 4 * TestWaits::kEventMs)
                    QThread::msleep(10);
            }
            return ScriptedAnswer::json(QJsonObject{{QStringLiteral("echo"), r.json()}}).delayed(r.json().value(QStringLiteral("ms")).toInt());
        });
        // Warm up: the logger's, the service's and the shared transfer threads exist from here on.
        HttpRequrest warm;
        warm.post(m_service.url(kPath), QJsonObject(), QStringLiteral("warm"), true);
        QTRY_COMPARE(warm.pendingCount(), 0);
        QTRY_COMPARE(ThreadNames::count(QStringLiteral("transfer")), TransferThreads::SharedThreads);
        QTest::qWait(100);
        m_baseThreads = RequestTestService::threadCount();
    }

    void init()
    {
        m_slowHeld = false; // releases what a failed function held
        m_service.service.clearScripts();
        m_service.service.clearRequests();
    }

    void cleanup()
    {
        // No request of any test leaves a thread behind.
        QTRY_COMPARE(RequestTestService::threadCount(), m_baseThreads);
    }

    void concurrentRequestsFinishWithoutThreadsLeft()
    {
        HttpRequrest requester;
        Inbox inbox;
        inbox.watch(&requester, this);
        constexpr int kCount = 50;
        for (int i = 0; i < kCount; ++i)
            requester.post(m_service.url(kPath), QJsonObject{{QStringLiteral("n"), i}}, QStringLiteral("same"), true);
        QCOMPARE(requester.pendingCount(), kCount);
        QTRY_COMPARE_WITH_TIMEOUT(inbox.answers.size(), kCount, 30000);
        QCOMPARE(requester.pendingCount(), 0);
        QSet<int> seen;
        QSet<QString> uuids;
        for (const auto& a : inbox.answers) {
            QVERIFY(a.ok);
            QCOMPARE(a.tag, QStringLiteral("same"));
            seen.insert(QJsonDocument::fromJson(a.body).object().value(QStringLiteral("echo")).toObject().value(QStringLiteral("n")).toInt());
            uuids.insert(a.option.value(QStringLiteral("_uuid_")).toString());
        }
        QCOMPARE(seen.size(), kCount);
        QCOMPARE(uuids.size(), kCount);
        // Each worker goes with deleteLater once its answer is out.
        QTRY_VERIFY(requester.findChildren<QThread*>().isEmpty());
    }

    // Two requests under one caller context (as the address-book search and the log upload reuse theirs):
    // the quick answer must not stop or free the slow request's thread and worker.
    void sharedContextKeepsRequestsApart()
    {
        HttpRequrest requester;
        Inbox inbox;
        inbox.watch(&requester, this);
        RequestContext ctx;
        ctx.module = QStringLiteral("addrbook");
        ctx.tag = QStringLiteral("search");
        // The slow answer is held until the quick one is in: 600 ms alone did not keep them apart on a busy
        // machine, where both answers had come before the first look.
        m_slowHeld = true;
        requester.post(m_service.url(QStringLiteral("/middle/test/slow")), QJsonObject{{QStringLiteral("ms"), 600}, {QStringLiteral("held"), true}}, ctx, nullptr);
        requester.post(m_service.url(QStringLiteral("/middle/test/slow")), QJsonObject{{QStringLiteral("ms"), 0}}, ctx, nullptr);
        QCOMPARE(requester.pendingCount(), 2);
        QTRY_COMPARE(inbox.answers.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(inbox.answers.at(0).body).object().value(QStringLiteral("echo")).toObject().value(QStringLiteral("ms")).toInt(), 0);
        QCOMPARE(requester.pendingCount(), 1);
        m_slowHeld = false;
        QTRY_COMPARE_WITH_TIMEOUT(inbox.answers.size(), 2, TestWaits::kEventMs);
        QCOMPARE(QJsonDocument::fromJson(inbox.answers.at(1).body).object().value(QStringLiteral("echo")).toObject().value(QStringLiteral("ms")).toInt(), 600);
        QCOMPARE(requester.pendingCount(), 0);
    }

    void cancelReachesEveryRequestOfTheContextAndNoOther()
    {
        HttpRequrest requester;
        Inbox inbox;
        inbox.watch(&requester, this);
        RequestContext ctx;
        ctx.module = QStringLiteral("addrbook");
        ctx.tag = QStringLiteral("search");
        RequestContext other = ctx;
        other.tag = QStringLiteral("detail");
        // Answered after 10 s: the cancelled ones end well before, however busy the machine.
        const QJsonObject slow{{QStringLiteral("ms"), 10000}};
        const QString url = m_service.url(QStringLiteral("/middle/test/slow"));
        requester.post(url, slow, ctx, new QVariantMap{{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true}});
        requester.post(url, slow, ctx, new QVariantMap{{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true}});
        requester.post(url, slow, other, new QVariantMap{{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true}});
        QVERIFY(m_service.service.waitForRequest(QStringLiteral("/middle/test/slow"), TestWaits::kEventMs, 2));
        requester.cancel(QStringLiteral("addrbook"), QStringLiteral("search"));
        // The two cancelled ones end silently, well before the service answers.
        QTRY_COMPARE_WITH_TIMEOUT(requester.pendingCount(), 1, 8000);
        QVERIFY(inbox.answers.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(inbox.answers.size(), 1, TestWaits::kEventMs);
        QCOMPARE(inbox.answers.at(0).tag, QStringLiteral("detail"));
        QVERIFY(inbox.answers.at(0).ok);

        // cancel by the context itself
        requester.post(url, slow, ctx, nullptr);
        QVERIFY(m_service.service.waitForRequest(QStringLiteral("/middle/test/slow"), TestWaits::kEventMs, 3));
        requester.cancel(ctx);
        QTRY_COMPARE_WITH_TIMEOUT(requester.pendingCount(), 0, 8000);
        QCOMPARE(inbox.answers.size(), 1);
        QVERIFY(AppLog::count(QStringLiteral(".http failed.errorCode: 42.")) >= 3);
    }

    // The owner goes while its request waits for the service: the request is cancelled, its thread
    // waited for and freed, and nothing is delivered to the dead owner.
    void ownerDestroyedWhileRequestRuns()
    {
        QPointer<Owner> owner = new Owner;
        QSignalSpy loading(DataCenter::instance(), &DataCenter::networkLoadingVisiable);
        owner->requester->post(m_service.url(QStringLiteral("/middle/test/slow")), QJsonObject{{QStringLiteral("ms"), 6000}},
                               QStringLiteral("slow"), false,
                               new QVariantMap{{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true}});
        owner->requester->post(m_service.url(QStringLiteral("/middle/test/slow")), QJsonObject{{QStringLiteral("ms"), 6000}},
                               QStringLiteral("slow"), true);
        QVERIFY(m_service.service.waitForRequest(QStringLiteral("/middle/test/slow"), TestWaits::kEventMs, 1));
        QElapsedTimer timer;
        timer.start();
        delete owner;
        QVERIFY(timer.elapsed() < 5000); // cancelled, not waited out (the service answers after 6 s)
        QVERIFY(owner.isNull());
        QTest::qWait(6500); // past the service's answer
        QTRY_COMPARE(RequestTestService::threadCount(), m_baseThreads);
        // The indicator that the first request showed is hidden with the owner, once.
        QCOMPARE(loading.size(), 2);
        QCOMPARE(loading.at(0).at(1).toBool(), true);
        QCOMPARE(loading.at(1).at(1).toBool(), false);
        QCOMPARE(loading.at(1).at(0).value<QVariant>().toInt(), 1);
    }

    // Requests of one object run on the same transfer threads as another's: going, an object waits for
    // its own requests only.
    void destructorWaitsOnlyForItsOwnRequests()
    {
        HttpRequrest other;
        Inbox inbox;
        inbox.watch(&other, this);
        const QString url = m_service.url(QStringLiteral("/middle/test/slow"));
        other.post(url, QJsonObject{{QStringLiteral("ms"), 2500}}, QStringLiteral("other"), true);
        auto* mine = new HttpRequrest;
        mine->post(url, QJsonObject{{QStringLiteral("ms"), 2500}}, QStringLiteral("mine"), true);
        QVERIFY(m_service.service.waitForRequest(QStringLiteral("/middle/test/slow"), TestWaits::kEventMs, 1));
        QElapsedTimer timer;
        timer.start();
        delete mine;
        QVERIFY(timer.elapsed() < 2000); // its own request cancelled, the other's not waited for
        QCOMPARE(other.pendingCount(), 1);
        QTRY_COMPARE(inbox.answers.size(), 1);
        QVERIFY(inbox.answers.at(0).ok);
        QCOMPARE(inbox.answers.at(0).tag, QStringLiteral("other"));
    }

    // Uploads run on threads of their own: while they wait for the service, a short request is answered.
    void uploadsDoNotHoldUpShortRequests()
    {
        const QString path = QStringLiteral("/middle/client/upload/slow");
        m_service.service.scriptPersistent(path, ScriptedAnswer::ok().unenciphered());
        // The uploads stay unanswered until the short request has its answer, however slow the machine.
        HeldRequests held(m_service.service);
        held.hold(path);
        const QString file = TestEnv::root() + QStringLiteral("/slow.dmp");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(1000, 'd'));
        }
        HttpRequrest requester;
        Inbox inbox;
        inbox.watch(&requester, this);
        constexpr int kUploads = 3;
        for (int i = 0; i < kUploads; ++i)
            requester.sendFile(QStringLiteral("up"), m_service.url(path), new QMap<QString, QString>{{QStringLiteral("sendfile"), file}}, nullptr);
        QVERIFY(m_service.service.waitForRequest(path, TestWaits::kEventMs, kUploads - 1));
        requester.post(m_service.url(kPath), QJsonObject(), QStringLiteral("short"), true);
        QTRY_COMPARE(inbox.answers.size(), 1);
        QCOMPARE(inbox.answers.at(0).tag, QStringLiteral("short"));
        held.release();
        QTRY_COMPARE(inbox.answers.size(), kUploads + 1);
        m_service.service.clearScripts();
    }

    void optionsAreAddedWhenTheCallerGivesNone()
    {
        HttpRequrest requester;
        Inbox inbox;
        inbox.watch(&requester, this);
        requester.post(m_service.url(kPath), QByteArray("{}"), QStringLiteral("bare"), nullptr);
        QTRY_COMPARE(inbox.answers.size(), 1);
        const QVariantMap& o = inbox.answers.at(0).option;
        QCOMPARE(o.value(QStringLiteral("_url_")).toString(), m_service.url(kPath));
        QVERIFY(o.value(QStringLiteral("_start_time")).toDateTime().isValid());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(o.value(QStringLiteral("_uuid_")).toString()).hasMatch());
        QCOMPARE(o.value(QStringLiteral("_aeskey_")).toString().size(), 16);
        // The trace id is the one the service saw.
        QCOMPARE(QString::fromLatin1(m_service.service.requests(kPath).at(0).header("traceId")), o.value(QStringLiteral("_uuid_")).toString());
    }

    void loadingFollowsCloseloading_data()
    {
        QTest::addColumn<bool>("withNoLoadingParameter");
        QTest::addColumn<bool>("closeloading");
        QTest::addColumn<int>("shows");
        QTest::newRow("option form, closeloading") << false << true << 0;
        QTest::newRow("option form, no closeloading") << false << false << 1;
        QTest::newRow("noLoading false ignores closeloading") << true << true << 1;
    }

    void loadingFollowsCloseloading()
    {
        QFETCH(bool, withNoLoadingParameter);
        QFETCH(bool, closeloading);
        QFETCH(int, shows);
        HttpRequrest requester;
        QSignalSpy loading(DataCenter::instance(), &DataCenter::networkLoadingVisiable);
        auto* option = new QVariantMap;
        if (closeloading)
            option->insert(QStringLiteral("closeloading"), true);
        if (withNoLoadingParameter)
            requester.post(m_service.url(kPath), QJsonObject(), QStringLiteral("l"), false, option);
        else
            requester.post(m_service.url(kPath), QJsonObject(), QStringLiteral("l"), option);
        QTRY_COMPARE(requester.pendingCount(), 0);
        int shown = 0;
        int hidden = 0;
        for (const auto& args : loading) {
            const bool visible = args.at(1).toBool();
            const bool acts = args.at(0).value<QVariant>().toInt() == 1;
            shown += visible && acts ? 1 : 0;
            hidden += !visible && acts ? 1 : 0;
        }
        QCOMPARE(shown, shows);
        QCOMPARE(hidden, shows);
    }

    void getBuildsAnEncodedQuery_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QueryItems>("items");
        QTest::newRow("mixed") << QJsonObject{{QStringLiteral("b"), true}, {QStringLiteral("a"), QStringLiteral("x y")}, {QStringLiteral("n"), 3}}
                               << "a=x%20y&b=1&n=3"
                               << QueryItems{{"a", "x y"}, {"b", "1"}, {"n", "3"}};
        QTest::newRow("numbers") << QJsonObject{{QStringLiteral("big"), 1234567}, {QStringLiteral("half"), 0.5}}
                                 << "big=1.23457e%2B06&half=0.5"
                                 << QueryItems{{"big", "1.23457e+06"}, {"half", "0.5"}};
        // A value cannot add items to the query.
        QTest::newRow("delimiters in a value") << QJsonObject{{QStringLiteral("q"), QStringLiteral("a&admin=1 50%")}, {QStringLiteral("z"), QJsonValue()}}
                                               << "q=a%26admin%3D1%2050%25&z="
                                               << QueryItems{{"q", "a&admin=1 50%"}, {"z", ""}};
        QTest::newRow("chinese") << QJsonObject{{QStringLiteral("name"), QStringLiteral("会议")}}
                                 << "name=%E4%BC%9A%E8%AE%AE"
                                 << QueryItems{{"name", "会议"}};
        QTest::newRow("empty") << QJsonObject() << "" << QueryItems();
    }

    void getBuildsAnEncodedQuery()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QString, query);
        QFETCH(QueryItems, items);
        QCOMPARE(HttpRequrest::buildQuery(params), query);

        const QString path = QStringLiteral("/middle/test/get");
        m_service.service.script(path, ScriptedAnswer::ok());
        HttpRequrest requester;
        Inbox inbox;
        inbox.watch(&requester, this);
        requester.get(m_service.url(path), params, QStringLiteral("g"), true);
        QTRY_COMPARE(inbox.answers.size(), 1);
        QCOMPARE(inbox.answers.at(0).code, 0);
        const RecordedRequest seen = m_service.service.requests(path).at(0);
        QCOMPARE(seen.method, QStringLiteral("GET"));
        QCOMPARE(seen.query, query);
        QCOMPARE(seen.queryItems, items);
        QCOMPARE(inbox.answers.at(0).option.value(QStringLiteral("_url_")).toString(), m_service.url(path));
        QVERIFY(!inbox.answers.at(0).option.contains(QStringLiteral("_aeskey_")));
    }

    void uploadSendsTheFormUnenciphered()
    {
        const QString path = QStringLiteral("/middle/client/upload/crash");
        m_service.service.script(path, ScriptedAnswer::ok().unenciphered());
        const QString file = TestEnv::root() + QStringLiteral("/crash.dmp");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(70000, 'd'));
        }
        HttpRequrest requester;
        Inbox inbox;
        inbox.watch(&requester, this);
        QSignalSpy progress(&requester, &HttpRequrest::uploadProgress);
        requester.sendFile(QStringLiteral("up"), m_service.url(path),
                           new QMap<QString, QString>{{QStringLiteral("sendfile"), file}, {QStringLiteral("creationTime"), QStringLiteral("t1")}},
                           nullptr);
        QTRY_COMPARE(inbox.answers.size(), 1);
        QCOMPARE(inbox.answers.at(0).code, 0);
        QCOMPARE(QJsonDocument::fromJson(inbox.answers.at(0).body).object().value(QStringLiteral("msg")).toString(), QStringLiteral("success"));
        const RecordedRequest seen = m_service.service.requests(path).at(0);
        QVERIFY(!seen.enciphered);
        QVERIFY(seen.part(QStringLiteral("crashFile")));
        QCOMPARE(seen.part(QStringLiteral("crashFile"))->content.size(), 70000);
        QCOMPARE(seen.field(QStringLiteral("creationTime")), QStringLiteral("t1"));
        QVERIFY(!progress.isEmpty());
        QVERIFY(progress.last().at(1).toLongLong() > 70000); // the whole form
        QVERIFY(progress.last().at(0).toLongLong() <= progress.last().at(1).toLongLong());
    }

    void probe_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("service") << true;
        QTest::newRow("closed port") << false;
    }

    void probe()
    {
        QFETCH(bool, reachable);
        QString url = m_service.url(QStringLiteral("/"));
        if (!reachable) {
            QTcpServer closed; // a port that surely refuses: bound, then released
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url = QStringLiteral("https://127.0.0.1:%1/").arg(closed.serverPort());
            closed.close();
        }
        HttpRequrest requester;
        QSignalSpy header(&requester, &HttpRequrest::responseHeader);
        requester.requestHeader(url, new QVariantMap);
        QTRY_COMPARE_WITH_TIMEOUT(header.size(), 1, TestWaits::kEventMs);
        QCOMPARE(header.at(0).at(0).toInt() == 0, reachable);
        if (!reachable)
            QCOMPARE(header.at(0).at(0).toInt(), 7); // could not connect
        QTRY_COMPARE(requester.pendingCount(), 0);
    }
};

QTEST_MAIN(TstHttpRequest)
#include "tst_httprequest.moc"
