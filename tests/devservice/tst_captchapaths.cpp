// The captchas' paths of the local service, in-process over TLS with libcurl: captcha tokens, the slider
// page and the service-side check of its puzzles.
#include "CaptchaPaths.h"
#include "LocalService.h"
#include "OneTimeTokens.h"
#include "TestEnv.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <curl/curl.h>

namespace {

// The status stays 0 when no answer arrived, so comparing it also catches a failed transfer. A
// body that is not a JSON object gives an empty object from json().
struct Answer {
    long status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Write callback for libcurl, which may hand over a body in several pieces. Returning anything but
// the full length would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, int(size * count));
    return size * count;
}

// A plain exchange, as the slider page's script makes it: no envelope, JSON in and out.
Answer exchange(const LocalService& service, const QString& path, const QByteArray* postBody = nullptr)
{
    Answer answer;
    CURL* curl = curl_easy_init();
    if (!curl)
        return answer;
    // Kept in named variables so that the pointers passed to libcurl below point to live data.
    const QByteArray url = (service.baseUrl() + path).toUtf8();
    const QByteArray ca = service.caFile().toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // The service's certificate is checked against its own CA; libcurl verifies the peer by
    // default.
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    // Keeps libcurl from using signals for its time limits, which matters in a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Without a body the request stays a GET, libcurl's default.
    if (postBody) {
        // libcurl keeps this pointer instead of copying the data, so the caller's array has to
        // live until curl_easy_perform() returns. With the size given, the length is not taken
        // from a terminating zero.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(postBody->size()));
    }
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    // The transfer reads the list, so it can be freed only after it.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

// Without a body argument this posts "{}", a valid empty JSON object.
Answer post(const LocalService& service, const QString& path, const QJsonObject& body = {})
{
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return exchange(service, path, &text);
}

// Returns a null image for another prefix or for data that is not a PNG. Its size is 0 x 0, so the
// size comparisons in puzzleImages() then fail.
QImage imageOf(const QString& dataUrl)
{
    const QString prefix = QStringLiteral("data:image/png;base64,");
    if (!dataUrl.startsWith(prefix))
        return QImage();
    return QImage::fromData(QByteArray::fromBase64(dataUrl.mid(prefix.size()).toLatin1()), "PNG");
}

} // namespace

class TstCaptchaPaths : public QObject
{
    Q_OBJECT
private:
    LocalService m_service;

    QJsonObject newPuzzle() { return post(m_service, QStringLiteral("/slider-view/puzzle")).json(); }
    // Asks the service itself through a console line, since the puzzle's JSON does not hold the
    // answer. Gives -1 when the reply is not a number, as for an unknown id.
    int answerOf(const QString& id)
    {
        bool ok = false;
        const int x = m_service.runConsoleLine(QStringLiteral("slider-answer ") + id).toInt(&ok);
        return ok ? x : -1;
    }
    QJsonObject check(const QString& id, int x)
    {
        return post(m_service, QStringLiteral("/slider-view/check"), {{QStringLiteral("id"), id}, {QStringLiteral("x"), x}}).json();
    }

private slots:
    void initTestCase()
    {
        // Comes before any other libcurl call; cleanupTestCase() undoes it after stopping the
        // service.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    // A token as the whole body; it counts once, and not after its lifetime.
    void tokensAreSingleUse()
    {
        const Answer first = post(m_service, QStringLiteral("/middle/auth/getTokenX"));
        QCOMPARE(first.status, 200L);
        const QString token = QString::fromLatin1(first.body);
        // The token is exactly 48 lower-case hexadecimal digits, which is 24 bytes.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(token).hasMatch(), first.body.constData());
        const QString other = QString::fromLatin1(post(m_service, QStringLiteral("/middle/auth/getTokenX")).body);
        QVERIFY(other != token);
        // The order matters: the first use succeeds, the second fails, and an empty token fails
        // too. The other token still counts afterwards, so consuming one leaves the rest alone.
        QVERIFY(m_service.captchaTokens().consume(token));
        QVERIFY(!m_service.captchaTokens().consume(token));
        QVERIFY(!m_service.captchaTokens().consume(QString()));
        QVERIFY(m_service.captchaTokens().consume(other));

        // Applies to the token fetched next: it lives 150 ms and is tried after 300 ms.
        m_service.captchaTokens().setLifetimeMs(150);
        const QString shortLived = QString::fromLatin1(post(m_service, QStringLiteral("/middle/auth/getTokenX")).body);
        QTest::qWait(300);
        QVERIFY(!m_service.captchaTokens().consume(shortLived));
        // The slots share one service, so the lifetime goes back up to 300000 ms; check() consumes
        // tokens later on.
        m_service.captchaTokens().setLifetimeMs(5 * 60 * 1000);
    }

    void pageLanguage_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::newRow("zh") << "?lang=zh" << "安全验证";
        QTest::newRow("en") << "?lang=en" << "Security check";
        // No language and an unknown one both give the Chinese page.
        QTest::newRow("none") << "" << "安全验证";
        QTest::newRow("unknown") << "?lang=fr" << "安全验证";
    }
    void pageLanguage()
    {
        QFETCH(QString, query);
        QFETCH(QString, title);
        const Answer page = exchange(m_service, QStringLiteral("/slider-view") + query);
        QCOMPARE(page.status, 200L);
        QVERIFY(QString::fromUtf8(page.body).contains(QStringLiteral("<title>%1</title>").arg(title)));
        QVERIFY(page.body.contains("onSliderVerifySuccess"));
    }

    // The puzzle's pictures; the answer stays with the service.
    void puzzleImages()
    {
        const QJsonObject puzzle = newPuzzle();
        const QString id = puzzle.value(QStringLiteral("id")).toString();
        QVERIFY(!id.isEmpty());
        const int x = answerOf(id);
        const int y = puzzle.value(QStringLiteral("y")).toInt();
        // The answer is the piece's left edge, so the largest value still leaves room for the
        // whole piece. A failed answerOf() gives -1 and is caught here as well.
        QVERIFY(x >= 0 && x <= CaptchaPaths::kWidth - CaptchaPaths::kPiece);
        QVERIFY(y >= 0 && y <= CaptchaPaths::kHeight - CaptchaPaths::kPiece);
        // QJsonObject returns its keys sorted. Comparing the whole list shows that no further
        // member gives the answer away.
        QCOMPARE(puzzle.keys(), (QStringList{"background", "id", "piece", "y"}));

        const QImage background = imageOf(puzzle.value(QStringLiteral("background")).toString());
        const QImage piece = imageOf(puzzle.value(QStringLiteral("piece")).toString());
        QCOMPARE(background.size(), QSize(CaptchaPaths::kWidth, CaptchaPaths::kHeight));
        QCOMPARE(piece.size(), QSize(CaptchaPaths::kPiece, CaptchaPaths::kPiece));
        // The corner is transparent and the middle opaque, so the piece does not fill its square.
        QCOMPARE(qAlpha(piece.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(piece.pixel(25, 25)), 255);
        // The hole is the piece's place, darkened.
        const QRgb inHole = background.pixel(x + 25, y + 25);
        const QRgb onPiece = piece.pixel(25, 25);
        // Integer arithmetic: a channel of 200 on the piece has to be 60 in the hole, and 55 has
        // to be 165 / 10 = 16.
        QCOMPARE(qRed(inHole), qRed(onPiece) * 3 / 10);
        QCOMPARE(qBlue(inHole), qBlue(onPiece) * 3 / 10);
        QCOMPARE(answerOf(QStringLiteral("no-such-id")), -1);
    }

    // Drops (offsets from the answer) in order and the service's verdicts: within 3 px passes, three
    // misses end the puzzle, a solved or ended puzzle is not checked again.
    void check_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("exact") << QList<int>{0} << QStringList{"pass"};
        QTest::newRow("3 px right") << QList<int>{3} << QStringList{"pass"};
        QTest::newRow("3 px left") << QList<int>{-3} << QStringList{"pass"};
        QTest::newRow("4 px, then right") << QList<int>{4, 0} << QStringList{"retry:2", "pass"};
        QTest::newRow("two misses, then right") << QList<int>{-4, 40, 1} << QStringList{"retry:2", "retry:1", "pass"};
        // The fourth drop is exact, but the third miss has already ended the puzzle, so it gets
        // "renew" too.
        QTest::newRow("three misses") << QList<int>{5, -5, 60, 0} << QStringList{"retry:2", "retry:1", "renew", "renew"};
        QTest::newRow("solved twice") << QList<int>{0, 0} << QStringList{"pass", "renew"};
    }
    void check()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(QStringList, results);
        const QString id = newPuzzle().value(QStringLiteral("id")).toString();
        // Read once, before the first drop; each offset is added to this one value.
        const int x = answerOf(id);
        QStringList seen;
        for (int offset : offsets) {
            const QJsonObject verdict = check(id, x + offset);
            QString result = verdict.value(QStringLiteral("result")).toString();
            // Joins the number of tries left to the verdict, giving "retry:2" as in the data
            // table.
            if (result == QLatin1String("retry"))
                result += QLatin1Char(':') + QString::number(verdict.value(QStringLiteral("left")).toInt());
            if (result == QLatin1String("pass")) {
                // The token from a solved puzzle has to be accepted by the same store that hands
                // out the tokens of getTokenX; other verdicts must carry none.
                const QString token = verdict.value(QStringLiteral("token")).toString();
                QVERIFY(m_service.captchaTokens().consume(token));
            } else {
                QVERIFY(!verdict.contains(QStringLiteral("token")));
            }
            seen << result;
        }
        QCOMPARE(seen, results);
    }

    void badChecks()
    {
        QCOMPARE(check(QStringLiteral("unknown"), 100).value(QStringLiteral("result")).toString(), QStringLiteral("renew"));
        const QString id = newPuzzle().value(QStringLiteral("id")).toString();
        const Answer noX = post(m_service, QStringLiteral("/slider-view/check"), {{QStringLiteral("id"), id}});
        QCOMPARE(noX.status, 400L);
        // The position is right but sent as a string, so the refusal is about the type and not the
        // place.
        const Answer textX = post(m_service, QStringLiteral("/slider-view/check"),
                                  {{QStringLiteral("id"), id}, {QStringLiteral("x"), QString::number(answerOf(id))}});
        QCOMPARE(textX.status, 400L);
        // Refused bodies spend no try.
        QCOMPARE(check(id, answerOf(id)).value(QStringLiteral("result")).toString(), QStringLiteral("pass"));
    }

    void cleanupTestCase()
    {
        m_service.stop();
        curl_global_cleanup();
    }
};

// A main of its own lets TestEnv::prepare() run before the application object exists; QtTest's
// main macros create that object before the first slot runs.
int main(int argc, char** argv)
{
    TestEnv::prepare();
    QCoreApplication app(argc, argv);
    TstCaptchaPaths test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captchapaths.moc"
