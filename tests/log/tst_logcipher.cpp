#include "LogFileReader.h"
#include "QsLog/LogCipher.h"
#include "TestEnv.h"

#include <QTest>

// The record cipher, checked against the independent reader, and the reader's own refusal of bad records.
class TestLogCipher : public QObject
{
    Q_OBJECT

    static QByteArray frame(const QByteArray& payload)
    {
        return QByteArray(1, char(0xF0)) + char(payload.size() >> 8) + char(payload.size() & 0xFF) + payload + char(0xFE);
    }

    static QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = TestEnv::root() + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        return path;
    }

private slots:
    void initTestCase() { TestEnv::prepare(); }

    void encryptUpToFirstZero_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero third byte") << QByteArray("ab\0de", 5) << QStringLiteral("ab");
        QTest::newRow("no zero") << QByteArray("abcde") << QStringLiteral("abcde");
        QTest::newRow("zero first") << QByteArray("\0abcd", 5) << QString();
        QTest::newRow("utf-8") << QStringLiteral("会议 ok").toUtf8() << QStringLiteral("会议 ok");
    }

    void encryptUpToFirstZero()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, text);
        const QByteArray sealed = aesGcmEncrypt(input);
        QCOMPARE(sealed.size(), 16 + text.toUtf8().size());
        int code = -1;
        const QList<LogRecord> records = LogFileReader::read({writeFile(QStringLiteral("one.log"), frame(sealed))}, &code);
        QCOMPARE(code, 0);
        QCOMPARE(LogFileReader::texts(records), QStringList{text});
    }

    // Only the three lengths of AES-256-GCM with a 12-byte IV and 16 bytes of additional data are accepted.
    void parameterLengths_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("iv");
        QTest::addColumn<int>("aad");
        QTest::addColumn<bool>("valid");
        QTest::newRow("right") << 32 << 12 << 16 << true;
        QTest::newRow("missing key") << 0 << 12 << 16 << false;
        QTest::newRow("AES-128 key") << 16 << 12 << 16 << false;
        QTest::newRow("long iv") << 32 << 16 << 16 << false;
        QTest::newRow("short aad") << 32 << 12 << 15 << false;
    }

    void parameterLengths()
    {
        QFETCH(int, key);
        QFETCH(int, iv);
        QFETCH(int, aad);
        QFETCH(bool, valid);
        LogCipher cipher(QByteArray(key, 'k'), QByteArray(iv, 'i'), QByteArray(aad, 'a'));
        QCOMPARE(cipher.isValid(), valid);
        char out[32];
        QCOMPARE(cipher.encrypt("abc", 3, out), valid);
    }

    void readerRefusesBadRecords_data()
    {
        QTest::addColumn<int>("damage");  // byte to change, counted from the end of the good record
        QTest::addColumn<bool>("truncate");
        QTest::newRow("ciphertext") << 2 << false;
        QTest::newRow("end marker") << 1 << false;
        QTest::newRow("tag") << 20 << false;
        QTest::newRow("cut short") << 0 << true;
    }

    void readerRefusesBadRecords()
    {
        QFETCH(int, damage);
        QFETCH(bool, truncate);
        const QByteArray good = frame(aesGcmEncrypt("first line"));
        QByteArray second = frame(aesGcmEncrypt("second line"));
        if (truncate)
            second.chop(3);
        else
            second[second.size() - damage] = char(second.at(second.size() - damage) ^ 0x01);
        int code = -1;
        QByteArray errors;
        const QList<LogRecord> records = LogFileReader::read({writeFile(QStringLiteral("bad.log"), good + second)}, &code, &errors);
        QCOMPARE(code, 1);
        QVERIFY(!errors.isEmpty());
        QCOMPARE(LogFileReader::texts(records), QStringList{QStringLiteral("first line")});
    }
};

QTEST_GUILESS_MAIN(TestLogCipher)
#include "tst_logcipher.moc"
