#include "LogRedactor.h"

#include <QtTest>

// Secret values in log texts are masked; everything else stays as it was.
class TestLogRedactor : public QObject
{
    Q_OBJECT
private slots:
    void json_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        QTest::newRow("password login") << "{\"account\":\"13800000000\",\"password\":\"Pa$$w0rd\"}"
                                        << "{\"account\":\"13800000000\",\"password\":\"******\"}";
        QTest::newRow("indented, spaces around colon") << "{\n    \"smsCode\" : \"123456\",\n    \"mobile\": \"138\"\n}\n"
                                                       << "{\n    \"smsCode\" : \"******\",\n    \"mobile\": \"138\"\n}\n";
        QTest::newRow("login answer, nested") << "{\"code\":0,\"data\":{\"accessToken\":\"eyJ.a.b\",\"userSig\":\"s1\",\"imUserSig\":\"s2\",\"nonce\":\"n\",\"userId\":\"u1\"}}"
                                              << "{\"code\":0,\"data\":{\"accessToken\":\"******\",\"userSig\":\"******\",\"imUserSig\":\"******\",\"nonce\":\"******\",\"userId\":\"u1\"}}";
        QTest::newRow("token names") << "{\"token\":\"a\",\"tokenX\":\"b\",\"tempToken\":\"c\",\"refreshToken\":\"d\",\"tokenApply\":\"e\"}"
                                     << "{\"token\":\"******\",\"tokenX\":\"******\",\"tempToken\":\"******\",\"refreshToken\":\"******\",\"tokenApply\":\"e\"}";
        QTest::newRow("meeting passwords") << "{\"chairPassword\":\"111\",\"generalPassword\":222,\"guestPwd\":\"333\",\"targetPwd\":\"x\"}"
                                           << "{\"chairPassword\":\"******\",\"generalPassword\":\"******\",\"guestPwd\":\"******\",\"targetPwd\":\"******\"}";
        QTest::newRow("flags stay") << "{\"isGuestFreePwd\":true,\"changePassword\":false,\"password\":null}"
                                    << "{\"isGuestFreePwd\":true,\"changePassword\":false,\"password\":null}";
        QTest::newRow("numeric code stays, text code goes") << "{\"code\":401,\"msg\":\"x\"} {\"account\":\"a\",\"code\":\"654321\"}"
                                                             << "{\"code\":401,\"msg\":\"x\"} {\"account\":\"a\",\"code\":\"******\"}";
        QTest::newRow("verification codes") << "{\"validateCode\":\"1\",\"verifyCode\":\"2\",\"verificationCode\":\"3\",\"appCode\":4}"
                                            << "{\"validateCode\":\"******\",\"verifyCode\":\"******\",\"verificationCode\":\"******\",\"appCode\":4}";
        QTest::newRow("object under a secret name") << "{\"password\":{\"old\":\"a\",\"new\":\"b\"},\"x\":[1,{\"nonce\":\"z\"}]}"
                                                    << "{\"password\":\"******\",\"x\":[1,{\"nonce\":\"******\"}]}";
        QTest::newRow("escaped quotes in a secret") << "{\"password\":\"a\\\"b\\\\\",\"next\":\"v\"}"
                                                    << "{\"password\":\"******\",\"next\":\"v\"}";
        QTest::newRow("secret name as a value") << "{\"field\":\"password\",\"value\":\"visible\"}"
                                                << "{\"field\":\"password\",\"value\":\"visible\"}";
        QTest::newRow("case of the name") << "{\"PASSWORD\":\"a\",\"AccessToken\":\"b\"}"
                                          << "{\"PASSWORD\":\"******\",\"AccessToken\":\"******\"}";
        QTest::newRow("not JSON") << "plain text, no members" << "plain text, no members";
        QTest::newRow("cut off") << "{\"password\":\"abc" << "{\"password\":\"******\"";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("chinese") << "{\"name\":\"张三\",\"password\":\"密码\"}" << "{\"name\":\"张三\",\"password\":\"******\"}";
    }

    void json()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(LogRedactor::redactJson(input), expected);
        QCOMPARE(LogRedactor::redactJson(input.toUtf8()), expected);
    }

    void query_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "account=a&password=p&x=1" << "account=a&password=******&x=1";
        QTest::newRow("leading mark") << "?token=abc&page=2" << "?token=******&page=2";
        QTest::newRow("encoded name") << "pass%77ord=x&code=123" << "pass%77ord=******&code=******";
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
                                        {"dkey", "wrapped"}};
        const QMap<QString, QString> out = LogRedactor::redactHeaders(in);
        QCOMPARE(out.keys(), in.keys());
        QCOMPARE(out.value("Authorization"), QStringLiteral("******"));
        QCOMPARE(out.value("token"), QStringLiteral("******"));
        QCOMPARE(out.value("X-Account"), QStringLiteral("cipher"));
        QCOMPARE(out.value("traceId"), QStringLiteral("1"));
        QCOMPARE(out.value("dkey"), QStringLiteral("wrapped"));
    }

    void headerLine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("authorization") << "Authorization: Bearer abc" << "Authorization: ******";
        QTest::newRow("lower case") << "authorization:Bearer abc" << "authorization: ******";
        QTest::newRow("ordinary") << "traceId: 123" << "traceId: 123";
        QTest::newRow("no colon") << "HTTP/1.1 200 OK" << "HTTP/1.1 200 OK";
    }

    void headerLine()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(LogRedactor::redactHeaderLine(input), expected);
    }
};

QTEST_GUILESS_MAIN(TestLogRedactor)
#include "tst_logredactor.moc"
