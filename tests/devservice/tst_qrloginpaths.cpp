// The QR login paths of the local service over real TLS (libcurl, the test CA verified): codes issued,
// their states as the phone's side moves them (control paths and console words), the one-time
// confirmation carrying a fresh token of the confirming account, lifetimes, unknown codes and accounts.
#include "LocalService.h"
#include "QrCodes.h"
#include "SeedData.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <curl/curl.h>

namespace {
struct Answer
{
    // Stays 0 when the transfer itself fails, so a lost connection or a timeout matches neither
    // the 200 nor the 400 the tests compare with.
    long status = 0;
    QJsonValue json;
    // Gives an empty object when the body was an array, so field lookups on it come back empty
    // instead of failing.
    QJsonObject object() const { return json.toObject(); }
};

// curl may deliver one body in several pieces, so they are appended. Returning anything but the
// full byte count would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, int(size * count));
    return size * count;
}

// Blocks until the answer is complete or 20 seconds have passed. Without a body argument it still
// posts an empty JSON object.
Answer post(const LocalService& service, const QString& path, const QJsonObject& body = {})
{
    Answer answer;
    CURL* curl = curl_easy_init();
    const QByteArray url = (service.baseUrl() + path).toUtf8();
    const QByteArray ca = service.caFile().toLocal8Bit();
    // Kept in a named variable because CURLOPT_POSTFIELDS stores the pointer without copying: the
    // bytes must live until curl_easy_perform returns.
    const QByteArray data = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray received;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Peer verification keeps curl's default, which is on, so the handshake succeeds because this
    // CA file vouches for the service's certificate.
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 20000L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.constData());
    // curl_easy_setopt is variadic and reads a long here, hence the cast; a plain int could be
    // read wrongly.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(data.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    // The handle refers to this list during the transfer, so it is freed after the perform call.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    const QJsonDocument doc = QJsonDocument::fromJson(received);
    // A body that is empty or not JSON gives a null document and so ends up as an empty object.
    answer.json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    return answer;
}

const QString kGetCode = QStringLiteral("/middle/auth/v2/qr/scan/getQrCode");
const QString kStatus = QStringLiteral("/middle/auth/v2/qr/scan/getQrStatus");
}

class TstQrLoginPaths : public QObject
{
    Q_OBJECT
private:
    // One service runs for the whole class, so codes of earlier tests may still exist; tests issue
    // their own and look results up by code.
    LocalService m_service;

    // Returns an empty string for any status but 200, which callers that depend on the code have
    // to check.
    QString issue()
    {
        const Answer a = post(m_service, kGetCode);
        return a.status == 200 ? a.object().value(QStringLiteral("qrCode")).toString() : QString();
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    // Runs after each data row, even one that stopped at a failed check, so the short lifetime of
    // one row can't leak into the next.
    void cleanup() { m_service.qrCodes().setLifetimeMs(120 * 1000); }

    // Each row: steps in order. "poll=STATUS[@number]" polls and expects the status (with the confirming
    // account's record for SUCCEED_LOGIN), "poll=!" expects a failure; "/action[ number]" is a control path,
    // "$word last[ number]" a console line; a trailing "!" expects the action to be refused; "wait" sleeps
    // past a 300 ms lifetime (set by "short").
    void states_data()
    {
        QTest::addColumn<QStringList>("steps");
        // Steps are split at commas, so no step may contain one; a number or "last" is set off by
        // a space instead.
        auto row = [](const char* name, const QString& steps) { QTest::newRow(name) << steps.split(QLatin1Char(',')); };
        row("waiting to be scanned", QStringLiteral("poll=WAIT_SCAN,poll=WAIT_SCAN"));
        // Scanning again is accepted and leaves the code in WAIT_LOGIN.
        row("scanned", QStringLiteral("/scan,poll=WAIT_LOGIN,/scan,poll=WAIT_LOGIN"));
        // "/confirm" without a number logs in 13800000001. The first poll hands out the login
        // record, and the second one fails because the success was used up.
        row("confirmed by the built-in account, answered once",
            QStringLiteral("/scan,/confirm,poll=SUCCEED_LOGIN@13800000001,poll=!"));
        row("confirmed at the console by another account",
            QStringLiteral("$qr-scan last,poll=WAIT_LOGIN,$qr-confirm last 13900000002,poll=SUCCEED_LOGIN@13900000002,poll=!"));
        row("confirmation by an unknown account refused",
            QStringLiteral("/scan,/confirm 13700000009!,poll=WAIT_LOGIN"));
        // Unlike a success, a cancellation is not used up by polling: both polls see it, and the
        // code takes no further scan or confirmation.
        row("cancelled", QStringLiteral("/scan,/cancel,poll=CANCEL_LOGIN,poll=CANCEL_LOGIN,/confirm!,$qr-scan last!"));
        row("cancelled at the console", QStringLiteral("$qr-cancel last,poll=CANCEL_LOGIN"));
        row("expired on request", QStringLiteral("/expire,poll=SCAN_EXPIRED,/scan!,/confirm!"));
        row("expired at the console after the scan", QStringLiteral("/scan,$qr-expire last,poll=SCAN_EXPIRED"));
        row("expired by its lifetime", QStringLiteral("short,/scan,wait,poll=SCAN_EXPIRED,/confirm!"));
    }
    void states()
    {
        QFETCH(QStringList, steps);
        // "short" counts only as the first step. It is taken out before the loop, which would
        // otherwise fail on it, and it applies before the code is issued.
        if (steps.first() == QLatin1String("short")) {
            m_service.qrCodes().setLifetimeMs(300);
            steps.removeFirst();
        }
        const QString code = issue();
        QVERIFY(!code.isEmpty());
        // Console steps that say "last" reach this row's code only if it is the newest one.
        QCOMPARE(m_service.qrCodes().last(), code);
        for (QString step : steps) {
            // In "poll=!" the mark is the expected result, so poll steps keep it; "/confirm!"
            // becomes "/confirm" with refused set.
            const bool refused = step.endsWith(QLatin1Char('!')) && !step.startsWith(QLatin1String("poll"));
            if (refused)
                step.chop(1);
            if (step == QLatin1String("wait")) {
                // 400 ms leaves a margin of 100 ms beyond the 300 ms lifetime.
                QThread::msleep(400);
            } else if (step.startsWith(QLatin1String("poll="))) {
                const QString expected = step.mid(5);
                const Answer a = post(m_service, kStatus, {{QStringLiteral("qrCode"), code}});
                if (expected == QLatin1String("!")) {
                    QCOMPARE(a.status, 400L);
                    QVERIFY(a.object().value(QStringLiteral("code")).isString());
                    continue;
                }
                QCOMPARE(a.status, 200L);
                // For "SUCCEED_LOGIN@13800000001" the part before the "@" is the status and the
                // part after it is the account; without "@" the number is empty.
                QCOMPARE(a.object().value(QStringLiteral("qrStatus")).toString(), expected.section(QLatin1Char('@'), 0, 0));
                const QJsonObject user = a.object().value(QStringLiteral("loginUserDo")).toObject();
                const QString number = expected.section(QLatin1Char('@'), 1);
                // Works both ways: a login record must be there when a number is expected and must
                // be absent in the other states.
                QCOMPARE(user.isEmpty(), number.isEmpty());
                if (!number.isEmpty()) {
                    QCOMPARE(user.value(QStringLiteral("account")).toString(), number);
                    const QString token = user.value(QStringLiteral("accessToken")).toString();
                    // The token is looked up in the service's own data, which proves a real login
                    // of that account and not just a filled field.
                    QVERIFY(m_service.data().isValidToken(token));
                    QCOMPARE(m_service.data().accountOfToken(token), number);
                }
            } else if (step.startsWith(QLatin1Char('/'))) {
                // "/confirm 13700000009" gives the action "confirm" and the mobile "13700000009";
                // without a space no mobile is sent.
                const QString action = step.mid(1).section(QLatin1Char(' '), 0, 0);
                QJsonObject body{{QStringLiteral("qrCode"), code}};
                if (step.contains(QLatin1Char(' ')))
                    body.insert(QStringLiteral("mobile"), step.section(QLatin1Char(' '), 1));
                const Answer a = post(m_service, QStringLiteral("/local/qr/") + action, body);
                QCOMPARE(a.status, refused ? 400L : 200L);
                if (refused)
                    QVERIFY(a.object().value(QStringLiteral("code")).isString());
                else
                    QCOMPARE(a.object().value(QStringLiteral("qrCode")).toString(), code);
            } else if (step.startsWith(QLatin1Char('$'))) {
                const QString reply = m_service.runConsoleLine(step.mid(1));
                // A console line has no status, so a refusal is known by its first word. Comparing
                // with the flag catches unexpected successes as well as unexpected refusals.
                QVERIFY2(reply.startsWith(QLatin1String("refused")) == refused, qPrintable(reply));
                if (!refused)
                    QVERIFY2(reply.contains(code), qPrintable(reply));
            } else {
                // A mistyped step fails the row instead of being skipped unnoticed.
                QFAIL(qPrintable(step));
            }
        }
    }

    void codesAreOpaqueListedAndAnnounced()
    {
        m_service.runConsoleLine(QStringLiteral("qr-list"));
        const QString first = issue();
        const QString second = issue();
        QVERIFY(first != second);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{56}$")).match(first).hasMatch());
        // Notices are counted from the end, so this comes before the scan below: a further notice
        // would shift the positions.
        QVERIFY(m_service.notices().last().contains(second));
        QVERIFY(m_service.notices().at(m_service.notices().size() - 2).contains(first));

        // Scanning only the first code puts the two in different states, so a listing that mixed
        // them up would fail.
        QVERIFY(post(m_service, QStringLiteral("/local/qr/scan"), {{QStringLiteral("qrCode"), first}}).status == 200);
        const Answer list = post(m_service, QStringLiteral("/local/qr/list"));
        QCOMPARE(list.status, 200L);
        // Keyed by code because the list may also hold codes of earlier tests, in an order this
        // test doesn't rely on.
        QMap<QString, QString> states;
        for (const QJsonValue& v : list.json.toArray())
            states.insert(v.toObject().value(QStringLiteral("qrCode")).toString(), v.toObject().value(QStringLiteral("qrStatus")).toString());
        QCOMPARE(states.value(first), QStringLiteral("WAIT_LOGIN"));
        QCOMPARE(states.value(second), QStringLiteral("WAIT_SCAN"));
        const QString console = m_service.runConsoleLine(QStringLiteral("qr-list"));
        QVERIFY(console.contains(first + QStringLiteral(" WAIT_LOGIN")));
        QVERIFY(console.contains(second + QStringLiteral(" WAIT_SCAN")));
        // "last" is the newest code; the help lists the words.
        QVERIFY(m_service.runConsoleLine(QStringLiteral("qr-scan")).contains(second));
        const QString help = m_service.runConsoleLine(QStringLiteral("help"));
        for (const char* word : {"qr-scan", "qr-confirm", "qr-cancel", "qr-expire", "qr-list"})
            QVERIFY2(help.contains(QLatin1String(word)), word);
    }

    void unknownCodesFail_data()
    {
        QTest::addColumn<QJsonObject>("body");
        // 56 hex digits, the same shape as an issued code, so its form gives no ground for
        // refusing it.
        QTest::newRow("never issued") << QJsonObject{{QStringLiteral("qrCode"), QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef01234567")}};
        QTest::newRow("empty") << QJsonObject{{QStringLiteral("qrCode"), QString()}};
        QTest::newRow("missing") << QJsonObject{};
        // "last" is a word of the console; over HTTP it has to count as an unknown code.
        QTest::newRow("the console's alias") << QJsonObject{{QStringLiteral("qrCode"), QStringLiteral("last")}};
        QTest::newRow("not a text") << QJsonObject{{QStringLiteral("qrCode"), 12}};
    }
    void unknownCodesFail()
    {
        QFETCH(QJsonObject, body);
        // Leaves a live code in place, so the "last" row would succeed if the path resolved the
        // alias.
        issue();
        const Answer a = post(m_service, kStatus, body);
        QCOMPARE(a.status, 400L);
        QCOMPARE(a.object().value(QStringLiteral("code")).toString(), QStringLiteral("QR_CODE_NOT_FOUND"));
        QVERIFY(!a.object().value(QStringLiteral("msg")).toString().isEmpty());
        QCOMPARE(post(m_service, QStringLiteral("/local/qr/scan"), {{QStringLiteral("qrCode"), QStringLiteral("nope")}}).status, 400L);
        QVERIFY(m_service.runConsoleLine(QStringLiteral("qr-confirm nope")).startsWith(QLatin1String("refused")));
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstQrLoginPaths)
#include "tst_qrloginpaths.moc"
