// The stored login under "General/login_info": its layers read back by openssl, restored by a new process
// from the settings file, damaged or foreign records taken as no stored login, and removed by a logout.
#include "Tools/crypto/AesHelper.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "SeedData.h"
#include "TestEnv.h"
#include "Tools/util/Utils.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {
const QString kKey = QStringLiteral("General/login_info");
const char* const kPrintStored = "--print-stored-login";

QString settingsPath() { return TestEnv::root() + QStringLiteral("/Tessaly.ini"); }

// A user record as a login answer and the permission answer fill it.
QByteArray seededRecord()
{
    LoginInfoBean user;
    user.fromJson(SeedData::defaults().value(QStringLiteral("user")).toObject());
    user.parseUserFunction(SeedData::defaults().value(QStringLiteral("assist")).toObject());
    return user.toJson();
}

QString stored() { return ConfigFile::instance()->value(kKey); }

// The second process of the restart: a fresh DataCenter over the settings file on disk (argv[2]).
int printStoredLogin(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    ConfigFile::instance()->load(QString::fromLocal8Bit(argv[2]));
    DataCenter::instance()->init();
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    out.write(DataCenter::instance()->getLoginInfoFromFile().toUtf8());
    return 0;
}
}

class TstStoredLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigFile::instance()->load(settingsPath());
        DataCenter::instance()->init();
    }

    void init()
    {
        ConfigFile::instance()->setValue(QStringLiteral("General/keep"), QStringLiteral("other value"));
    }

    void savedRecordReadsBackUnchanged()
    {
        const QByteArray json = seededRecord();
        DataCenter::instance()->saveLoginInfoToFile(json);
        const QString value = stored();
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+$")).match(value).hasMatch());
        QVERIFY(!value.contains(QLatin1Char('=')));
        QCOMPARE(DataCenter::instance()->getLoginInfoFromFile().toUtf8(), json);
    }

    // The layers, taken apart with openssl: unpadded Base64, AES-128-ECB under the processor id fitted to
    // 16 bytes, unpadded Base64 again, then the record's JSON.
    void layersReadByOpenssl()
    {
        const QByteArray json = seededRecord();
        DataCenter::instance()->saveLoginInfoToFile(json);
        QByteArray cipher = stored().toLatin1();
        while (cipher.size() % 4)
            cipher.append('=');
        const QString file = TestEnv::root() + QStringLiteral("/login_info.bin");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromBase64(cipher));
        }
        QByteArray key = Utils::processorId().toUtf8().left(16);
        key.append(QByteArray(16 - key.size(), '\0'));
        QByteArray out;
        QByteArray err;
        QCOMPARE(TestEnv::runProgram(QStringLiteral("openssl"),
                                     {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-128-ecb"), QStringLiteral("-K"),
                                      QString::fromLatin1(key.toHex()), QStringLiteral("-in"), file},
                                     &out, &err),
                 0);
        QVERIFY(!out.contains('='));
        while (out.size() % 4)
            out.append('=');
        QCOMPARE(QByteArray::fromBase64(out), json);
    }

    // Written by this process, read by a new one from the settings file on disk.
    void restoredAfterRestart()
    {
        LoginInfoBean user;
        user.fromJson(SeedData::defaults().value(QStringLiteral("user")).toObject());
        user.parseUserFunction(SeedData::defaults().value(QStringLiteral("assist")).toObject());
        DataCenter::instance()->userInfo = &user;
        DataCenter::instance()->saveLoginInfo();
        DataCenter::instance()->userInfo = nullptr;

        QByteArray out;
        QByteArray err;
        // The record itself is the check; the exit code only has to show a normal end (a leak report of a
        // sanitizer build may change it).
        QVERIFY(TestEnv::runProgram(QCoreApplication::applicationFilePath(), {QLatin1String(kPrintStored), settingsPath()}, &out, &err) >= 0);
        LoginInfoBean restored;
        const QJsonObject object = QJsonDocument::fromJson(out).object();
        restored.fromJson(object);
        restored.parseUserFunction(object);
        QCOMPARE(restored.toJson(), user.toJson());
        QCOMPARE(restored.accessToken, QStringLiteral("local-access-token-10001"));
        QVERIFY(restored.userFunction.showAiAssistant);
    }

    void unreadableRecordIsNoStoredLogin_data()
    {
        QTest::addColumn<QString>("value");
        const auto layered = [](const QByteArray& inner, const QString& key) {
            return QString::fromLatin1(Utils::toUnpaddedBase64(aesEcbEncrypt(Utils::toUnpaddedBase64(inner), key, 16)));
        };
        const QString good = layered(seededRecord(), Utils::processorId());
        QTest::newRow("not Base64") << QStringLiteral("%%%% not base64 ****");
        QTest::newRow("Base64 of noise") << QStringLiteral("q83vASNFZ4mrze8BI0VniQ");
        QTest::newRow("other machine") << layered(seededRecord(), QStringLiteral("0f8bfbff000906ea"));
        QTest::newRow("cut short") << good.left(good.size() - 7);
        QTest::newRow("one character changed") << QString(good).replace(10, 1, good.at(10) == QLatin1Char('A') ? QStringLiteral("B") : QStringLiteral("A"));
        QTest::newRow("deciphers to no record") << layered("not a record", Utils::processorId());
        QTest::newRow("deciphers to a JSON array") << layered("[1,2]", Utils::processorId());
    }

    void unreadableRecordIsNoStoredLogin()
    {
        QFETCH(QString, value);
        ConfigFile::instance()->setValue(kKey, value);
        const QString text = DataCenter::instance()->getLoginInfoFromFile();
        QVERIFY(text.isNull());
        LoginInfoBean user;
        user.fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
        QVERIFY(user.accessToken.isEmpty());
        // Nothing is thrown away: neither the record nor other settings.
        QCOMPARE(stored(), value);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/keep")), QStringLiteral("other value"));
    }

    void noRecordIsNull()
    {
        ConfigFile::instance()->remove(kKey);
        QVERIFY(DataCenter::instance()->getLoginInfoFromFile().isNull());
        ConfigFile::instance()->setValue(kKey, QString());
        QVERIFY(DataCenter::instance()->getLoginInfoFromFile().isNull());
    }

    void logoutRemovesTheRecord()
    {
        DataCenter::instance()->saveLoginInfoToFile(seededRecord());
        QVERIFY(!stored().isEmpty());
        DataCenter::instance()->appLogoutCommon({});
        QVERIFY(!ConfigFile::instance()->exists(kKey));
        QVERIFY(DataCenter::instance()->getLoginInfoFromFile().isNull());
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/keep")), QStringLiteral("other value"));
        // On disk too.
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("login_info"));
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    if (argc > 1 && qstrcmp(argv[1], kPrintStored) == 0)
        return printStoredLogin(argc, argv);
    QApplication app(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    TstStoredLogin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storedlogin.moc"
