/*
 * Takes tokens from Utils::createJwtToken apart and has the jwt_tool.py script check their
 * signatures, to show that the claims and the key follow the installation's settings. Qt Test runs
 * initTestCase first and then the slots in the order they are declared. They share the
 * InstallationSettings singleton, so the test that changes the key and the id writes the
 * installation again before it ends.
 */
#include "InstallationSettings.h"
#include "TestEnv.h"
#include "Tools/util/Utils.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

// The client's own token: claims, their order and the signature under the installation's key.
class TestClientToken : public QObject
{
    Q_OBJECT

    static QByteArray segment(const QString& token, int index)
    {
        // JWT segments are base64url without padding, which fromBase64 accepts. Index 0 is the
        // header, 1 the claims; an index past the end gives an empty array.
        return QByteArray::fromBase64(token.section(QLatin1Char('.'), index, index).toLatin1(), QByteArray::Base64UrlEncoding);
    }

private slots:
    void initTestCase() { TestEnv::prepare(); }

    void claimsInTheirOrder()
    {
        // The clock is read on both sides of the call, because the call may cross into the next
        // second.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QString token = Utils::createJwtToken();
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(token.count(QLatin1Char('.')), 2);
        QCOMPARE(segment(token, 0), QByteArray(R"({"alg":"HS256","typ":"JWT"})"));

        const QString clientId = InstallationSettings::instance()->value(QStringLiteral("jwt/client_id"));
        QCOMPARE(clientId, QStringLiteral("d0d1d2d3d4d5d6d7d8d9dadbdcdddedf"));
        // The raw text is matched, since a parsed QJsonObject sorts its keys and would hide the
        // order. The anchors rule out spaces and further claims, and iat has to be a bare number.
        const QRegularExpression shape(QStringLiteral(R"re(^\{"client_id":"%1","iat":(\d+),"jti":"([0-9a-f]{32})"\}$)re").arg(clientId));
        const QRegularExpressionMatch match = shape.match(QString::fromUtf8(segment(token, 1)));
        QVERIFY2(match.hasMatch(), segment(token, 1).constData());
        const qint64 iat = match.captured(1).toLongLong();
        QVERIFY(iat >= before && iat <= after);
    }

    void verifiesWithPyJwtUnderTheInstallationKey()
    {
        const QString token = Utils::createJwtToken();
        const QString key = InstallationSettings::instance()->value(QStringLiteral("jwt/hmac_key"));
        QByteArray out, err;
        QCOMPARE(TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/jwt_tool.py"), QStringLiteral("verify"),
                                     QStringLiteral("HS256"), key},
                                    &out, &err, token.toUtf8()),
                 0);
        const QJsonObject claims = QJsonDocument::fromJson(out).object().value(QStringLiteral("claims")).toObject();
        // keys() comes back sorted, so this checks which claims exist and not their order.
        QCOMPARE(claims.keys(), (QStringList{QStringLiteral("client_id"), QStringLiteral("iat"), QStringLiteral("jti")}));
        // The same token under another key has to fail; without this, a script that accepted
        // everything would pass too.
        QVERIFY(TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/jwt_tool.py"), QStringLiteral("verify"),
                                    QStringLiteral("HS256"), QStringLiteral("e0e1e2e3e4e5e6e7e8e9eaebecedeeef")},
                                   &out, &err, token.toUtf8())
                != 0);
    }

    void everyTokenIsFresh()
    {
        const QString first = Utils::createJwtToken();
        const QString second = Utils::createJwtToken();
        // Both tokens may carry the same iat second, and then the difference has to come from jti.
        // The signature covers the claims and changes with them.
        QVERIFY(segment(first, 1) != segment(second, 1));
        QVERIFY(first.section(QLatin1Char('.'), 2) != second.section(QLatin1Char('.'), 2));
    }

    void followsTheInstallationSettings()
    {
        // New settings have to show in the very next token: an id or key kept from the earlier
        // tests would fail the checks below.
        TestEnv::writeInstallation({{QStringLiteral("jwt/hmac_key"), QStringLiteral("00112233445566778899aabbccddeeff")},
                                    {QStringLiteral("jwt/client_id"), QStringLiteral("ffeeddccbbaa99887766554433221100")}});
        const QString token = Utils::createJwtToken();
        QVERIFY(segment(token, 1).startsWith(R"({"client_id":"ffeeddccbbaa99887766554433221100",)"));
        QByteArray out, err;
        QCOMPARE(TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/jwt_tool.py"), QStringLiteral("verify"),
                                     QStringLiteral("HS256"), QStringLiteral("00112233445566778899aabbccddeeff")},
                                    &out, &err, token.toUtf8()),
                 0);

        // Without its key or id the installation cannot make a token; none is faked.
        InstallationSettings::instance()->setValue(QStringLiteral("jwt/hmac_key"), QString());
        QVERIFY(Utils::createJwtToken().isEmpty());
        TestEnv::writeInstallation();
        InstallationSettings::instance()->setValue(QStringLiteral("jwt/client_id"), QString());
        QVERIFY(Utils::createJwtToken().isEmpty());
        TestEnv::writeInstallation();
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestClientToken)
#include "tst_clienttoken.moc"
