/*
 * Tests QJsonWebToken in both directions against PyJWT, which runs in a script, and on its own for
 * the rules of its setters. Tokens signed here have to verify there and the reverse, and tampered
 * ones have to fail on both sides. The signature covers the exact header and payload text, so
 * several tests compare text and not parsed JSON. A setter that refuses its input has to leave the
 * object as it was, which the tests check by reading the old value back. Each test builds its own
 * tokens, so none depends on another.
 */
#include "Tools/crypto/QJsonWebToken.h"
#include "TestEnv.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QSet>
#include <QTest>

class TestQJsonWebToken : public QObject
{
    Q_OBJECT

    static QByteArray b64url(const QByteArray& data)
    {
        // Encodes segments without the class under test, so expected tokens are independent of it.
        return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }

    // PyJWT's verdict on a token: exit code 0 and the decoded header and claims, or non-zero.
    static int pyVerify(const QString& token, const QString& alg, const QString& key, QJsonObject* decoded = nullptr)
    {
        // The token goes in as the script's input, the algorithm and key as arguments. The
        // caller's object is overwritten even after a failure, then with an empty one unless the
        // script printed a JSON object.
        QByteArray out, err;
        const int rc = TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/jwt_tool.py"), QStringLiteral("verify"), alg, key},
                                          &out, &err, token.toUtf8());
        if (decoded)
            *decoded = QJsonDocument::fromJson(out).object();
        return rc;
    }

    static QString pySign(const QByteArray& claimsJson, const QString& alg, const QString& key)
    {
        QByteArray out, err;
        const int rc = TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/jwt_tool.py"), QStringLiteral("sign"), alg, key},
                                          &out, &err, claimsJson);
        if (rc != 0)
            qWarning() << "PyJWT sign failed:" << err;
        // A line break after the printed token would otherwise end up in its signature segment.
        return QString::fromLatin1(out.trimmed());
    }

    static QJsonWebToken signedToken(const QString& alg, const QString& key, const QJsonObject& claims)
    {
        // The setters' results are dropped, so alg has to be a supported name; a refused one would
        // leave the default HS256 in place.
        QJsonWebToken token;
        token.setAlgorithmStr(alg);
        token.setPayloadJDoc(QJsonDocument(claims));
        token.setSecret(key);
        return token;
    }

private slots:
    void initTestCase() { TestEnv::prepare(); }

    void ourTokensVerifyWithPyJwt_data()
    {
        QTest::addColumn<QString>("alg");
        QTest::addColumn<QString>("key");
        for (const QString& alg : QJsonWebToken::supportedAlgorithms()) {
            QTest::addRow("%s hex key", qPrintable(alg)) << alg << QStringLiteral("0123456789abcdef0123456789abcdef");
            QTest::addRow("%s utf8 key", qPrintable(alg)) << alg << QStringLiteral("密钥-ключ-key");
            // Longer than the 64-byte block of SHA-256 and the 128-byte block of SHA-512, so HMAC
            // hashes the key first.
            QTest::addRow("%s long key", qPrintable(alg)) << alg << QString(300, QLatin1Char('k'));
        }
    }

    void ourTokensVerifyWithPyJwt()
    {
        QFETCH(QString, alg);
        QFETCH(QString, key);
        QJsonObject claims{{QStringLiteral("sub"), QStringLiteral("user-42")},
                           {QStringLiteral("name"), QStringLiteral("张三")},
                           {QStringLiteral("iat"), 1700000000},
                           {QStringLiteral("exp"), 1}};  // long expired: the signature check ignores claims
        QJsonWebToken token = signedToken(alg, key, claims);
        const QString compact = token.getToken();
        QJsonObject decoded;
        QCOMPARE(pyVerify(compact, alg, key, &decoded), 0);
        QCOMPARE(decoded.value(QStringLiteral("claims")).toObject(), claims);
        QCOMPARE(decoded.value(QStringLiteral("header")).toObject().value(QStringLiteral("alg")).toString(), alg);
        // One added character in the key has to break verification, which shows that the script
        // does check the signature.
        QVERIFY(pyVerify(compact, alg, key + QLatin1Char('x')) != 0);
    }

    void pyJwtTokensVerifyHere_data()
    {
        QTest::addColumn<QString>("alg");
        for (const QString& alg : QJsonWebToken::supportedAlgorithms())
            QTest::newRow(qPrintable(alg)) << alg;
    }

    void pyJwtTokensVerifyHere()
    {
        QFETCH(QString, alg);
        const QString key = QStringLiteral("shared secret ключ");
        const QString compact = pySign(R"({"client_id":"abc","iat":1700000000,"role":"admin"})", alg, key);
        QCOMPARE(compact.count(QLatin1Char('.')), 2);

        QJsonWebToken token = QJsonWebToken::fromTokenAndSecret(compact, key);
        QCOMPARE(token.getAlgorithmStr(), alg);
        QCOMPARE(token.claim(QStringLiteral("role")), QStringLiteral("admin"));
        QVERIFY(token.isValid());
        // Reading back re-encodes the exact texts, so the same token comes out.
        QCOMPARE(token.getToken(), compact);

        // isValid has already returned true for this token, so a result kept from that call would
        // show here.
        token.setSecret(key + QLatin1Char('!'));
        QVERIFY(!token.isValid());
    }

    void tamperedTokensFail_data()
    {
        QTest::addColumn<QString>("tampered");
        const QString key = QStringLiteral("tamper key");
        QJsonWebToken token = signedToken(QStringLiteral("HS256"), key, {{QStringLiteral("role"), QStringLiteral("user")}});
        const QString good = token.getToken();
        const QStringList parts = good.split(QLatin1Char('.'));

        QJsonWebToken admin = signedToken(QStringLiteral("HS256"), key, {{QStringLiteral("role"), QStringLiteral("admin")}});
        const QStringList adminParts = admin.getToken().split(QLatin1Char('.'));
        // Header and signature of the user token around the claims of the admin token: each part
        // is genuine, but the signature covers other text.
        QTest::newRow("payload swapped") << parts[0] + QLatin1Char('.') + adminParts[1] + QLatin1Char('.') + parts[2];

        QString sig = parts[2];
        // Swaps in a different letter whatever stands there. The last character would be a poor
        // choice: 43 characters hold 258 bits and the signature has 256, so 2 bits of the last one
        // carry nothing.
        sig[5] = sig[5] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QTest::newRow("signature byte") << parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + sig;
        // 20 characters decode to 15 of the 32 bytes; a comparison over the shorter length would
        // accept them.
        QTest::newRow("signature cut") << parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[2].left(20);
        QTest::newRow("signature empty") << parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.');
        // Now 47 characters or 35 bytes, of which the first 32 are the right signature.
        QTest::newRow("signature extended") << good + QStringLiteral("AAAA");

        const QByteArray hs384Header = b64url(R"({"alg":"HS384","typ":"JWT"})");
        // The signature is still the 32-byte HMAC-SHA256, while the header now asks for HS384 with
        // 48 bytes.
        QTest::newRow("alg switched") << QString::fromLatin1(hs384Header) + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[2];

        QJsonWebToken otherKey = signedToken(QStringLiteral("HS256"), QStringLiteral("other"), {{QStringLiteral("role"), QStringLiteral("user")}});
        QTest::newRow("other key") << otherKey.getToken();
    }

    void tamperedTokensFail()
    {
        QFETCH(QString, tampered);
        QJsonWebToken token;
        // These tokens are well formed, so setToken accepts them; judging the signature is left to
        // isValid, once the secret is set.
        QVERIFY(token.setToken(tampered));
        token.setSecret(QStringLiteral("tamper key"));
        QVERIFY(!token.isValid());
        // Passes the algorithm named in the token, so that the switched header is refused for its
        // signature and not for differing from the expected algorithm.
        QVERIFY(pyVerify(tampered, token.getAlgorithmStr(), QStringLiteral("tamper key")) != 0);
    }

    void defaultTokenLayout()
    {
        QJsonWebToken token;
        // The default header is a fixed text with these uneven spaces, and the spaces are part of
        // what gets signed.
        const QByteArray header = R"({"typ": "JWT", "alg" : "HS256"})";
        QCOMPARE(token.getHeaderQStr().toUtf8(), header);
        QVERIFY(token.getPayloadQStr().isEmpty());
        QCOMPARE(token.getAlgorithmStr(), QStringLiteral("HS256"));
        QCOMPARE(token.getRandLength(), 10);
        QCOMPARE(token.getRandAlphanum().size(), 62);
        // The payload is empty, so the signed text ends with the dot and the finished token has
        // two dots in a row: header..signature.
        const QByteArray input = b64url(header) + '.';
        const QByteArray sig = QMessageAuthenticationCode::hash(input, QByteArray(), QCryptographicHash::Sha256);
        QCOMPARE(token.getToken().toLatin1(), input + '.' + b64url(sig));
    }

    void headerDocumentIsCompactAndOrdered()
    {
        QJsonWebToken token;
        QVERIFY(token.setHeaderJDoc(QJsonDocument(QJsonObject{{QStringLiteral("typ"), QStringLiteral("JWT")},
                                                              {QStringLiteral("alg"), QStringLiteral("HS256")}})));
        // QJsonObject keeps its keys sorted, so alg comes first whatever the order of insertion,
        // and the compact form has no spaces.
        QCOMPARE(token.getHeaderQStr(), QStringLiteral(R"({"alg":"HS256","typ":"JWT"})"));
        QVERIFY(token.getToken().split(QLatin1Char('.')).first() != QJsonWebToken().getToken().split(QLatin1Char('.')).first());
    }

    void headerRejections_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("alg none") << QByteArray(R"({"alg":"none","typ":"JWT"})");
        QTest::newRow("lower case") << QByteArray(R"({"alg":"hs256"})");
        QTest::newRow("no alg") << QByteArray(R"({"typ":"JWT"})");
        QTest::newRow("alg number") << QByteArray(R"({"alg":256})");
        QTest::newRow("array") << QByteArray(R"(["HS256"])");
        QTest::newRow("RS256") << QByteArray(R"({"alg":"RS256"})");
    }

    void headerRejections()
    {
        QFETCH(QByteArray, json);
        QJsonWebToken token;
        const QString before = token.getHeaderQStr();
        QVERIFY(!token.setHeaderJDoc(QJsonDocument::fromJson(json)));
        // Both setters have to refuse the same header, given once as a document and once as text.
        QVERIFY(!token.setHeaderQStr(QString::fromUtf8(json)));
        QCOMPARE(token.getHeaderQStr(), before);
        QCOMPARE(token.getAlgorithmStr(), QStringLiteral("HS256"));
    }

    void headerTextKeepsItsSpacing()
    {
        QJsonWebToken spaced;
        const QString text = QStringLiteral(R"({ "alg" :  "HS512" , "typ":"JWT" })");
        QVERIFY(spaced.setHeaderQStr(text));
        QCOMPARE(spaced.getHeaderQStr(), text);
        QCOMPARE(spaced.getAlgorithmStr(), QStringLiteral("HS512"));
        QJsonWebToken compact;
        QVERIFY(compact.setHeaderJDoc(spaced.getHeaderJDoc()));
        // The header members are the same, but one object keeps the given text and the other
        // writes its own, so the signed texts and the tokens differ.
        QVERIFY(spaced.getToken() != compact.getToken());
        QVERIFY(!spaced.setHeaderQStr(QStringLiteral("{not json")));
        QCOMPARE(spaced.getHeaderQStr(), text);
    }

    void setAlgorithmDropsOtherHeaderMembers()
    {
        QJsonWebToken token;
        QVERIFY(token.setHeaderQStr(QStringLiteral(R"({"alg":"HS256","kid":"k1"})")));
        // Setting the algorithm writes the header anew in the default layout instead of changing
        // one member, so a caller that needs kid has to set the header after this call.
        QVERIFY(token.setAlgorithmStr(QStringLiteral("HS512")));
        QCOMPARE(token.getHeaderQStr(), QStringLiteral(R"({"typ": "JWT", "alg" : "HS512"})"));
        QVERIFY(!token.getHeaderJDoc().object().contains(QStringLiteral("kid")));
        QVERIFY(!token.setAlgorithmStr(QStringLiteral("none")));
        QCOMPARE(token.getAlgorithmStr(), QStringLiteral("HS512"));
    }

    void malformedTokensAreRefusedAndChangeNothing_data()
    {
        QTest::addColumn<QString>("text");
        const QString h = QString::fromLatin1(b64url(R"({"alg":"HS256"})"));
        const QString p = QString::fromLatin1(b64url(R"({"a":"b"})"));
        QTest::newRow("one dot") << h + QLatin1Char('.') + p;
        QTest::newRow("three dots") << h + QLatin1Char('.') + p + QStringLiteral(".sig.more");
        QTest::newRow("empty") << QString();
        QTest::newRow("bad header") << QString::fromLatin1(b64url(R"({"alg":"none"})")) + QLatin1Char('.') + p + QStringLiteral(".x");
        QTest::newRow("header array") << QString::fromLatin1(b64url("[1]")) + QLatin1Char('.') + p + QStringLiteral(".x");
        QTest::newRow("payload not json") << h + QStringLiteral(".bm90IGpzb24.x");
        QTest::newRow("dots only") << QStringLiteral("..");
    }

    void malformedTokensAreRefusedAndChangeNothing()
    {
        QFETCH(QString, text);
        // HS384 and a payload set this token apart from a fresh one, so a refusal that reset the
        // object to its defaults would show, as would one that stored some of the parts.
        QJsonWebToken token = signedToken(QStringLiteral("HS384"), QStringLiteral("k"), {{QStringLiteral("x"), QStringLiteral("y")}});
        const QString before = token.getToken();
        QVERIFY(!token.setToken(text));
        QCOMPARE(token.getToken(), before);
        QCOMPARE(token.getAlgorithmStr(), QStringLiteral("HS384"));
    }

    void plainJsonTokenIsRead()
    {
        QJsonWebToken token;
        // The bars become dots, which gives {"alg":"HS384"}.{"sub":"1"}.rawsig: three segments
        // that setToken accepts without base64.
        QVERIFY(token.setToken(QStringLiteral(R"({"alg":"HS384"}|{"sub":"1"}|rawsig)").replace(QLatin1Char('|'), QLatin1Char('.'))));
        QCOMPARE(token.getAlgorithmStr(), QStringLiteral("HS384"));
        QCOMPARE(token.claim(QStringLiteral("sub")), QStringLiteral("1"));
        QVERIFY(!token.isValid());  // "rawsig" as bytes is no HMAC
    }

    void payloadTextWithZeroCharacterReadsBack()
    {
        // The decoded segment is read whole, not up to its first zero byte.
        QJsonWebToken source;
        // The payload's value is x, a zero character and y. Reading back as far as the zero would
        // leave {"a":"x, which is no JSON.
        QVERIFY(source.setPayloadQStr(QStringLiteral("{\"a\":\"x") + QChar(0) + QStringLiteral("y\"}")));
        source.setSecret(QStringLiteral("k"));
        QJsonWebToken token = QJsonWebToken::fromTokenAndSecret(source.getToken(), QStringLiteral("k"));
        QCOMPARE(token.getPayloadQStr(), source.getPayloadQStr());
        QVERIFY(token.isValid());
    }

    void isValidIgnoresExpiryAndNeedsTheKey()
    {
        QJsonWebToken source = signedToken(QStringLiteral("HS384"), QStringLiteral("the key"),
                                           {{QStringLiteral("exp"), 1}, {QStringLiteral("sub"), QStringLiteral("me")}});
        QJsonWebToken token;
        QVERIFY(token.setToken(source.getToken()));
        QVERIFY(!token.isValid());  // no secret yet
        token.setSecret(QStringLiteral("the key"));
        QVERIFY(token.isValid());
        // A trailing space counts: the secret is not trimmed.
        token.setSecret(QStringLiteral("the key "));
        QVERIFY(!token.isValid());
    }

    void secretAndRandomSettings()
    {
        QJsonWebToken token;
        QVERIFY(token.setSecret(QStringLiteral("s1")));
        // A null and an empty secret are both refused, and s1 stays.
        QVERIFY(!token.setSecret(QString()));
        QVERIFY(!token.setSecret(QStringLiteral("")));
        QCOMPARE(token.getSecret(), QStringLiteral("s1"));

        // Both lengths are out of range and ignored, so the default of 10 stays.
        token.setRandLength(1000001);
        token.setRandLength(-1);
        QCOMPARE(token.getRandLength(), 10);
        token.setRandomSecret();
        QCOMPARE(token.getSecret().size(), 10);
        // A length of 0 is accepted, and setRandomSecret then does set an empty secret, which
        // setSecret refuses.
        token.setRandLength(0);
        token.setRandomSecret();
        QVERIFY(token.getSecret().isEmpty());

        // A null string leaves 62 characters in place, while an empty one that is not null clears
        // the alphabet; QStringLiteral("") gives the second kind.
        token.setRandAlphanum(QString());
        QCOMPARE(token.getRandAlphanum().size(), 62);
        token.setRandAlphanum(QStringLiteral(""));
        QVERIFY(token.getRandAlphanum().isEmpty());
        QVERIFY(token.setSecret(QStringLiteral("kept")));
        token.setRandLength(5);
        token.setRandomSecret();  // nothing to draw from: the secret stays
        QCOMPARE(token.getSecret(), QStringLiteral("kept"));
    }

    void randomSecretDrawsFromTheWholeAlphabet_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("default") << QJsonWebToken().getRandAlphanum();
        QTest::newRow("two") << QStringLiteral("ab");
        QTest::newRow("one") << QStringLiteral("z");
    }

    void randomSecretDrawsFromTheWholeAlphabet()
    {
        QFETCH(QString, alphabet);
        QJsonWebToken token;
        token.setRandAlphanum(alphabet);
        token.setRandLength(20000);
        token.setRandomSecret();
        const QString secret = token.getSecret();
        QCOMPARE(secret.size(), 20000);
        QSet<QChar> seen;
        for (QChar c : secret) {
            QVERIFY(alphabet.contains(c));
            seen.insert(c);
        }
        // 20000 draws miss one of 62 characters with probability below 1e-130.
        QCOMPARE(seen.size(), alphabet.size());
        token.setRandomSecret();
        // With one letter both secrets are the same 20000 z, so the comparison is left out; with
        // two or more an equal draw is practically impossible.
        QVERIFY(alphabet.size() == 1 || token.getSecret() != secret);
    }

    void claims()
    {
        QJsonWebToken token;
        QVERIFY(token.setPayloadQStr(QStringLiteral(R"({"iat":1700000000,"sub":"me"})")));
        // iat is there but is a number, and claim() gives an empty text for it. An empty result is
        // therefore no proof that a claim is missing.
        QVERIFY(token.claim(QStringLiteral("iat")).isEmpty());
        QCOMPARE(token.claim(QStringLiteral("sub")), QStringLiteral("me"));
        token.appendClaim(QStringLiteral("sub"), QStringLiteral("you"));
        token.appendClaim(QStringLiteral("aud"), QStringLiteral("tessaly"));
        // Appending sub again replaced its value instead of adding a second one. The payload is
        // rewritten with sorted keys, and iat stays a number.
        QCOMPARE(token.getPayloadQStr(), QStringLiteral(R"({"aud":"tessaly","iat":1700000000,"sub":"you"})"));
        token.removeClaim(QStringLiteral("iat"));
        QCOMPARE(token.getPayloadQStr(), QStringLiteral(R"({"aud":"tessaly","sub":"you"})"));
        QVERIFY(!token.setPayloadQStr(QStringLiteral("[1,2]")));
        QCOMPARE(token.getPayloadQStr(), QStringLiteral(R"({"aud":"tessaly","sub":"you"})"));
    }

    void fromTokenAndSecretWithMalformedToken()
    {
        // A refused token is not reported by the call itself: the object comes back with the
        // secret set over the default header and an empty payload.
        const QJsonWebToken token = QJsonWebToken::fromTokenAndSecret(QStringLiteral("garbage"), QStringLiteral("k"));
        QCOMPARE(token.getSecret(), QStringLiteral("k"));
        QCOMPARE(token.getHeaderQStr(), QJsonWebToken().getHeaderQStr());
        QVERIFY(token.getPayloadQStr().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQJsonWebToken)
#include "tst_qjsonwebtoken.moc"
