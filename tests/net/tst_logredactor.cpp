/*
 * Feeds log texts to LogRedactor and compares the masked result with the exact text expected, so a
 * change in spacing, escaping or letter case also fails. Most cases are tables: Qt Test calls the
 * slot ending in _data to fill the rows, then runs the slot of the same name once per row. JSON,
 * bodies, queries, addresses and headers each have their own entry point, and loggedBody adds a
 * size limit on top of redaction. The cases share no state, so each can run alone.
 */
#include "Tools/report/LogRedactor.h"

#include <QTest>

// Secret values in log texts are masked; everything else stays as it was.
class TestLogRedactor : public QObject
{
    Q_OBJECT
private slots:
    void json_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        // The mask has the same six characters whatever the secret, so it doesn't reveal the
        // length.
        QTest::newRow("password login") << "{\"account\":\"13800000000\",\"password\":\"Pa$$w0rd\"}"
                                        << "{\"account\":\"13800000000\",\"password\":\"******\"}";
        // Blanks around the colon, indentation and the final line break must survive, which
        // parsing the text and writing it out anew would not preserve.
        QTest::newRow("indented, spaces around colon") << "{\n    \"smsCode\" : \"123456\",\n    \"mobile\": \"138\"\n}\n"
                                                       << "{\n    \"smsCode\" : \"******\",\n    \"mobile\": \"138\"\n}\n";
        QTest::newRow("login answer, nested") << "{\"code\":0,\"data\":{\"accessToken\":\"eyJ.a.b\",\"userSig\":\"s1\",\"imUserSig\":\"s2\",\"nonce\":\"n\",\"userId\":\"u1\"}}"
                                              << "{\"code\":0,\"data\":{\"accessToken\":\"******\",\"userSig\":\"******\",\"imUserSig\":\"******\",\"nonce\":\"******\",\"userId\":\"u1\"}}";
        // Matching on the prefix "token" would be too broad: tokenX is secret but tokenApply is
        // not.
        QTest::newRow("token names") << "{\"token\":\"a\",\"tokenX\":\"b\",\"tempToken\":\"c\",\"refreshToken\":\"d\",\"tokenApply\":\"e\"}"
                                     << "{\"token\":\"******\",\"tokenX\":\"******\",\"tempToken\":\"******\",\"refreshToken\":\"******\",\"tokenApply\":\"e\"}";
        // A number under a secret name is masked as well and becomes a string: 222 turns into
        // "******".
        QTest::newRow("meeting passwords") << "{\"chairPassword\":\"111\",\"generalPassword\":222,\"guestPwd\":\"333\",\"targetPwd\":\"x\"}"
                                           << "{\"chairPassword\":\"******\",\"generalPassword\":\"******\",\"guestPwd\":\"******\",\"targetPwd\":\"******\"}";
        // true, false and null stay under any name, since they carry no secret; changePassword and
        // password would otherwise match.
        QTest::newRow("flags stay") << "{\"isGuestFreePwd\":true,\"changePassword\":false,\"password\":null}"
                                    << "{\"isGuestFreePwd\":true,\"changePassword\":false,\"password\":null}";
        // "code" is both a status number and a verification code, so the type of the value
        // decides: 401 stays, "654321" goes. The row also puts two top-level objects in one text,
        // and the second must still be scanned.
        QTest::newRow("numeric code stays, text code goes") << "{\"code\":401,\"msg\":\"x\"} {\"account\":\"a\",\"code\":\"654321\"}"
                                                             << "{\"code\":401,\"msg\":\"x\"} {\"account\":\"a\",\"code\":\"******\"}";
        QTest::newRow("verification codes") << "{\"validateCode\":\"1\",\"verifyCode\":\"2\",\"verificationCode\":\"3\",\"appCode\":4}"
                                            << "{\"validateCode\":\"******\",\"verifyCode\":\"******\",\"verificationCode\":\"******\",\"appCode\":4}";
        // The object is replaced as a whole, so its inner names disappear too. The nonce inside
        // the array shows that scanning continues normally afterwards.
        QTest::newRow("object under a secret name") << "{\"password\":{\"old\":\"a\",\"new\":\"b\"},\"x\":[1,{\"nonce\":\"z\"}]}"
                                                    << "{\"password\":\"******\",\"x\":[1,{\"nonce\":\"******\"}]}";
        // The value holds an escaped quote and ends in an escaped backslash. Stopping at the first
        // quote would leak the rest of the secret, and treating the last quote as escaped would
        // swallow "next".
        QTest::newRow("escaped quotes in a secret") << "{\"password\":\"a\\\"b\\\\\",\"next\":\"v\"}"
                                                    << "{\"password\":\"******\",\"next\":\"v\"}";
        // Only a member name triggers masking; the same word as a value says nothing about its
        // neighbour.
        QTest::newRow("secret name as a value") << "{\"field\":\"password\",\"value\":\"visible\"}"
                                                << "{\"field\":\"password\",\"value\":\"visible\"}";
        // Names are compared without regard to case, but are written back as they came.
        QTest::newRow("case of the name") << "{\"PASSWORD\":\"a\",\"AccessToken\":\"b\"}"
                                          << "{\"PASSWORD\":\"******\",\"AccessToken\":\"******\"}";
        QTest::newRow("not JSON") << "plain text, no members" << "plain text, no members";
        // A text may end inside a secret. The mask is closed with a quote, but the missing brace
        // is not added.
        QTest::newRow("cut off") << "{\"password\":\"abc" << "{\"password\":\"******\"";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("chinese") << "{\"name\":\"张三\",\"password\":\"密码\"}" << "{\"name\":\"张三\",\"password\":\"******\"}";
        // Names count as decoded.
        QTest::newRow("escaped names") << "{\"access\\u0054oken\":\"t1\",\"\\u0070wd\":\"x\",\"name\":\"\\u0041\"}"
                                       << "{\"access\\u0054oken\":\"******\",\"\\u0070wd\":\"******\",\"name\":\"\\u0041\"}";
        // The invalid escape must neither stop the scan nor alter the name, so the token after it
        // is still masked.
        QTest::newRow("broken escape in a name") << "{\"a\\u00zz\":\"v\",\"token\":\"t\"}"
                                                 << "{\"a\\u00zz\":\"v\",\"token\":\"******\"}";
        // JSON held in a string is redacted and written again as a string; untouched ones stay as written.
        QTest::newRow("JSON inside a string") << "{\"data\":\"{\\\"accessToken\\\":\\\"abc\\\",\\\"id\\\":1}\",\"x\":1}"
                                              << "{\"data\":\"{\\\"accessToken\\\":\\\"******\\\",\\\"id\\\":1}\",\"x\":1}";
        QTest::newRow("JSON string without secrets") << "{\"data\":\"{\\\"id\\\":\\\"\\\\u0041\\\"}\"}"
                                                     << "{\"data\":\"{\\\"id\\\":\\\"\\\\u0041\\\"}\"}";
        // Each string level escapes the quotes again, so the innermost ones carry three
        // backslashes here. The result must have the same count or the outer text would no longer
        // parse.
        QTest::newRow("JSON two strings deep") << "{\"d\":\"{\\\"e\\\":\\\"{\\\\\\\"nonce\\\\\\\":\\\\\\\"n\\\\\\\"}\\\"}\"}"
                                               << "{\"d\":\"{\\\"e\\\":\\\"{\\\\\\\"nonce\\\\\\\":\\\\\\\"******\\\\\\\"}\\\"}\"}";
        QTest::newRow("JSON strings in an array") << "[\"{\\\"password\\\":\\\"p\\\"}\",\"plain\"]"
                                                  << "[\"{\\\"password\\\":\\\"******\\\"}\",\"plain\"]";
        // Parameters inside a string value are checked by name, so token goes while x and the
        // plain "a=b" stay.
        QTest::newRow("address in a string") << "{\"webPortal\":\"https://h/p?token=abc&x=1\",\"n\":\"a=b\"}"
                                             << "{\"webPortal\":\"https://h/p?token=******&x=1\",\"n\":\"a=b\"}";
        QTest::newRow("QR login code, issued and polled") << "{\"code\":0,\"qrCode\":\"qr-5b1e7c\",\"qrStatus\":\"WAIT_SCAN\"}"
                                                          << "{\"code\":0,\"qrCode\":\"******\",\"qrStatus\":\"WAIT_SCAN\"}";
        QTest::newRow("form in a string") << "{\"raw\":\"password=p\\u0026smsCode=1\"}"
                                          << "{\"raw\":\"password=******&smsCode=******\"}";
    }

    void json()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The overloads for QString and for UTF-8 bytes must agree; the Chinese row would expose a
        // wrong decoding of the bytes.
        QCOMPARE(LogRedactor::redactJson(input), expected);
        QCOMPARE(LogRedactor::redactJson(input.toUtf8()), expected);
    }

    // Nesting past the bound is masked whole; the levels above it keep their layout. Linear in the text,
    // so a hostile answer of 100,000 levels passes at once.
    void depthBound_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("levels");
        QTest::newRow("objects, just past") << "{\"a\":" << "}" << LogRedactor::MaxDepth + 1;
        QTest::newRow("objects, 100000") << "{\"a\":" << "}" << 100000;
        QTest::newRow("arrays, 100000") << "[" << "]" << 100000;
        // Each unit opens an array and an object, so 50,000 units make 100,000 levels, like the
        // rows above.
        QTest::newRow("mixed, 100000") << "[{\"k\":" << "}]" << 50000;
    }

    void depthBound()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, levels);
        const QString inner = QStringLiteral("{\"password\":\"deep-secret\"}");
        const QString text = open.repeated(levels) + inner + close.repeated(levels);
        const QString out = LogRedactor::redactJson(text);
        // Converts the bound from levels to copies of open. The unit [{"k": contains two opening
        // brackets, so half as many copies are shown as for plain objects.
        const int shown = (LogRedactor::MaxDepth + 1) / (open.count(QLatin1Char('{')) + open.count(QLatin1Char('[')));
        QVERIFY(!out.contains(QStringLiteral("deep-secret")));
        // The limit depends on shown and not on levels, so output that grew with the input would
        // fail; the 16 extra characters leave room for the mask.
        QVERIFY(out.size() < 2 * shown * (open.size() + close.size()) + 16);
        // One copy fewer than shown is required, because the bound can fall in the middle of a
        // two-level unit.
        QVERIFY(out.startsWith(open.repeated(shown - 1)));
        QVERIFY(out.contains(QStringLiteral("\"******\"")));
        // The closing brackets of the visible levels must follow the mask, which means the scan
        // finds the end of the skipped part and carries on.
        QVERIFY(out.endsWith(close.repeated(shown - 1)));
        // Within the bound nothing is masked but the secret.
        const QString shallow = open.repeated(3) + inner + close.repeated(3);
        QCOMPARE(LogRedactor::redactJson(shallow), open.repeated(3) + QStringLiteral("{\"password\":\"******\"}") + close.repeated(3));
    }

    void depthBoundInStrings()
    {
        // Every string level counts as one level of nesting.
        QString text = QStringLiteral("{\"token\":\"t\"}");
        // Each round adds an object, two arrays and a string, so 12 rounds give 48 levels around
        // the inner object.
        for (int i = 0; i < 12; ++i) {
            QString quoted = text;
            // Backslashes are doubled before quotes are escaped; in the other order the
            // backslashes just added for the quotes would be doubled too. A quote gains 1, 3, 7
            // and so on, reaching 4,095 backslashes after 12 rounds.
            quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            text = QStringLiteral("{\"s\":[[\"") + quoted + QStringLiteral("\"]]}");
        }
        const QString out = LogRedactor::redactJson(text);
        QVERIFY(out.startsWith(QStringLiteral("{\"s\":[[\"{")));
        QVERIFY(out.contains(QStringLiteral("******")));
        QVERIFY(!out.contains(QStringLiteral(":\\\"t\\\"")));
        // Replacing a deep part by the short mask also removes its many backslashes, so the output
        // has to shrink.
        QVERIFY(out.size() < text.size());
    }

    // Whatever form a body has, its secrets go.
    void body_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // %26 is an encoded ampersand, so p%26q is one value and goes as a whole. An empty value
        // such as x= gets no mask.
        QTest::newRow("form") << "account=a&password=p%26q&smsCode=1&x=" << "account=a&password=******&smsCode=******&x=";
        // %77 is w and %6F is o, so the decoded names are password and access_token; the output
        // keeps the encoded spelling.
        QTest::newRow("form, encoded names") << "pass%77ord=x&access_t%6Fken=y&a+b=c" << "pass%77ord=******&access_t%6Fken=******&a+b=c";
        // The leading blank must neither prevent the body from being taken as JSON nor be lost.
        QTest::newRow("json") << " {\"password\":\"p\"}" << " {\"password\":\"******\"}";
        QTest::newRow("json array") << "[{\"nonce\":\"n\"}]" << "[{\"nonce\":\"******\"}]";
        // In free text the value ends at the semicolon, so the text after it stays readable.
        QTest::newRow("free text") << "error: token=abc; path=/ userSig=s" << "error: token=******; path=/ userSig=******";
        QTest::newRow("html") << "<a href=\"https://h/x?nonce=n1&a=1\">x</a>" << "<a href=\"https://h/x?nonce=******&a=1\">x</a>";
        QTest::newRow("plain text") << "Bad Gateway" << "Bad Gateway";
        QTest::newRow("empty") << "" << "";
    }

    void body()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(LogRedactor::redactBody(input), expected);
        QCOMPARE(LogRedactor::redactBody(input.toUtf8()), expected);
    }

    // A log line keeps the first MaxBodyBytes of a body, redacted, and names the whole size after them.
    void loggedBody_data()
    {
        const int max = LogRedactor::MaxBodyBytes;
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        // The fixed text takes eight bytes, six before the filler and two after, so the input is
        // exactly max bytes long and gets no size note.
        const QByteArray fits = "{\"a\":\"" + QByteArray(max - 8, 'x') + "\"}";
        QTest::newRow("just fits, whole") << fits << QString::fromLatin1(fits);
        // Eight bytes longer than the limit. The shown part ends inside a string that is not
        // secret, and no closing quote is added to it.
        const QByteArray over = "{\"a\":\"" + QByteArray(max, 'x') + "\"}";
        QTest::newRow("one past, cut") << over
            << QString::fromLatin1(over.left(max)) + QStringLiteral(" ...(%1 bytes in all)").arg(over.size());
        // Each repeated element has nine bytes, so the body comes to 900,004 bytes, all of which
        // the note must count.
        const QByteArray large = "[" + QByteArray("{\"id\":1},").repeated(100000) + "{}]";
        QTest::newRow("a megabyte") << large
            << QString::fromLatin1(large.left(max)) + QStringLiteral(" ...(%1 bytes in all)").arg(large.size());
        // The cut falls into the third byte of "张" (three bytes): the whole character goes.
        const QByteArray wide = QByteArray(max - 2, 'x') + QStringLiteral("张三").toUtf8();
        // Only max - 2 bytes are shown, but the note gives the full max + 4: the letters plus two
        // characters of three bytes each.
        QTest::newRow("cut inside a character") << wide
            << QString::fromLatin1(wide.left(max - 2)) + QStringLiteral(" ...(%1 bytes in all)").arg(wide.size());
        // A secret whose value the cut divides is masked, not shown up to the cut.
        const QByteArray pad = "{\"pad\":\"" + QByteArray(max - 30, 'p') + "\",\"password\":\"";
        const QByteArray split = pad + "Split-Secret-" + QByteArray(100, 's') + "\"}";
        // pad already ends with the opening quote, so mid(1) drops the one from the literal. The
        // size counts the original body, not the masked text.
        QTest::newRow("secret across the cut") << split
            << QString::fromLatin1(pad) + QStringLiteral("\"******\" ...(%1 bytes in all)").arg(split.size()).mid(1);
        // The name and its equals sign end at byte max - 1, so a single byte of the token lies
        // before the cut, and even that is masked. The whole body has max + 49 bytes.
        QTest::newRow("form across the cut") << QByteArray("a=" + QByteArray(max - 10, 'a') + "&token=" + QByteArray(50, 't'))
            << QStringLiteral("a=") + QString(max - 10, QLatin1Char('a')) + QStringLiteral("&token=****** ...(%1 bytes in all)").arg(max + 49);
    }

    void loggedBody()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(LogRedactor::loggedBody(input), expected);
    }

    void query_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "account=a&password=p&x=1" << "account=a&password=******&x=1";
        QTest::newRow("leading mark") << "?token=abc&page=2" << "?token=******&page=2";
        // A query has no value types, so code=123 is masked here, although a numeric code stays in
        // JSON.
        QTest::newRow("encoded name") << "pass%77ord=x&code=123" << "pass%77ord=******&code=******";
        // A secret name without an equals sign, or with nothing after it, has no value to hide and
        // gets no mask.
        QTest::newRow("no value") << "password&a=" << "password&a=";
        QTest::newRow("empty") << "" << "";
    }

    void query()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(LogRedactor::redactQuery(input), expected);
    }

    void url_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no query") << "https://h/middle/x" << "https://h/middle/x";
        QTest::newRow("query") << "https://h/p?nonce=n1&a=b" << "https://h/p?nonce=******&a=b";
        QTest::newRow("fragment kept") << "https://h/p?userSig=s#frag" << "https://h/p?userSig=******#frag";
        QTest::newRow("download token") << "https://h/files/a.zip?token=abc&name=a.zip" << "https://h/files/a.zip?token=******&name=a.zip";
        QTest::newRow("encoded name") << "https://h/p?access%5Ftoken=abc" << "https://h/p?access%5Ftoken=******";
        // Addresses with a route in the fragment carry their parameters after the #, so these are
        // masked like a normal query.
        QTest::newRow("route in the fragment") << "https://h/#/dl?token=abc&id=2" << "https://h/#/dl?token=******&id=2";
        // Only the part between the user name and the at sign goes; the colon before the port must
        // not be mistaken for it.
        QTest::newRow("user part") << "https://u:secret@h:8443/p?x=1" << "https://u:******@h:8443/p?x=1";
        QTest::newRow("user without password") << "https://u@h/p" << "https://u@h/p";
        // An at sign after the first slash of the path belongs to the path, so nothing here counts
        // as a password.
        QTest::newRow("at sign in the path") << "https://h/p/a:b@c" << "https://h/p/a:b@c";
    }

    void url()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(LogRedactor::redactUrl(input), expected);
    }

    void headers()
    {
        const QMap<QString, QString> in{{"Authorization", "Bearer abc"},
                                        {"X-Account", "cipher"},
                                        {"token", "t"},
                                        {"traceId", "1"},
                                        {"dkey", "wrapped"},
                                        {"Proxy-Authorization", "Basic cHc="},
                                        {"Cookie", "sid=1"}};
        const QMap<QString, QString> out = LogRedactor::redactHeaders(in);
        // QMap returns its keys sorted, so this shows in one comparison that no header was
        // dropped, added or renamed.
        QCOMPARE(out.keys(), in.keys());
        // The scheme word "Bearer" goes with the credential, as the whole value is replaced.
        QCOMPARE(out.value("Authorization"), QStringLiteral("******"));
        QCOMPARE(out.value("token"), QStringLiteral("******"));
        QCOMPARE(out.value("X-Account"), QStringLiteral("cipher"));
        QCOMPARE(out.value("traceId"), QStringLiteral("1"));
        QCOMPARE(out.value("dkey"), QStringLiteral("wrapped"));
        QCOMPARE(out.value("Proxy-Authorization"), QStringLiteral("******"));
        QCOMPARE(out.value("Cookie"), QStringLiteral("******"));
    }

    void headerLine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("authorization") << "Authorization: Bearer abc" << "Authorization: ******";
        // A masked line is put together again: the name keeps its case, and one blank follows the
        // colon even where the input had none.
        QTest::newRow("lower case") << "authorization:Bearer abc" << "authorization: ******";
        QTest::newRow("ordinary") << "traceId: 123" << "traceId: 123";
        // Everything after the name is masked, including harmless attributes such as Path.
        QTest::newRow("set-cookie") << "Set-Cookie: sid=abc; Path=/" << "Set-Cookie: ******";
        // A status line has no header name to judge, so it passes through unchanged.
        QTest::newRow("no colon") << "HTTP/1.1 200 OK" << "HTTP/1.1 200 OK";
    }

    void headerLine()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(LogRedactor::redactHeaderLine(input), expected);
    }
};

// Runs the tests under QCoreApplication, so no display or GUI platform plugin is needed.
QTEST_GUILESS_MAIN(TestLogRedactor)
#include "tst_logredactor.moc"
