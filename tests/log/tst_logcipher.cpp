#include "LogFileReader.h"
#include "QsLog/LogCipher.h"
#include "TestEnv.h"

#include <QTest>

#include <openssl/evp.h>

#include <memory>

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

    // The same record through OpenSSL's own AES-256-GCM with a fresh context: tag, then ciphertext.
    static QByteArray referenceRecord(const QByteArray& key, const QByteArray& iv, const QByteArray& aad, const QByteArray& text)
    {
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        QByteArray out(16 + text.size(), Qt::Uninitialized);
        auto* tag = reinterpret_cast<unsigned char*>(out.data());
        int length = 0;
        int last = 0;
        const auto bytes = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
        if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(iv)) != 1
            || EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(aad), aad.size()) != 1
            || EVP_EncryptUpdate(ctx.get(), tag + 16, &length, bytes(text), text.size()) != 1
            || EVP_EncryptFinal_ex(ctx.get(), tag + 16 + length, &last) != 1
            || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag) != 1)
            return QByteArray();
        return out;
    }

private slots:
    void initTestCase() { TestEnv::prepare(); }

    // One cipher enciphers records of every length, in an order that makes it reuse, extend and pass the
    // key stream it keeps (a record's text holds at most 65,519 bytes; longer texts still encrypt), each
    // exactly as a plain AES-256-GCM does. Key and IV differ in every byte, so that a block taken from
    // the wrong counter or part of the stream shows.
    void recordsOfEveryLengthAsPlainGcm()
    {
        QByteArray key(32, Qt::Uninitialized);
        QByteArray iv(12, Qt::Uninitialized);
        QByteArray aad(16, Qt::Uninitialized);
        for (int i = 0; i < key.size(); ++i)
            key[i] = char(0x11 * i + 3);
        for (int i = 0; i < iv.size(); ++i)
            iv[i] = char(0xF0 - 7 * i);
        for (int i = 0; i < aad.size(); ++i)
            aad[i] = char(0x5A ^ i);
        QByteArray text(70001, Qt::Uninitialized);
        for (int i = 0; i < text.size(); ++i)
            text[i] = char((i * 131 + i / 251) & 0xFF);
        LogCipher cipher(key, iv, aad);
        const int lengths[] = {0, 1, 15, 16, 17, 100, 31, 4000, 33, 20000, 65519, 65520, 70001, 47, 65519, 5, 0};
        for (int length : lengths) {
            const QByteArray piece = text.left(length);
            QByteArray sealed(16 + length, Qt::Uninitialized);
            QVERIFY(cipher.encrypt(piece.constData(), length, sealed.data()));
            QVERIFY2(sealed == referenceRecord(key, iv, aad, piece), qPrintable(QString::number(length)));
        }
    }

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

    // A record cut by a failed write (the file ends inside it, or later records were appended behind it)
    // is told apart from damage: the reader names it a torn tail or a torn record, and reads the records
    // behind a torn record. Damage inside a whole record stays a bad record that ends the reading.
    void readerTellsTornFromDamage_data()
    {
        const QByteArray first = frame(aesGcmEncrypt("first line"));
        const QByteArray second = frame(aesGcmEncrypt("second line of the day"));
        const QByteArray third = frame(aesGcmEncrypt("third line"));
        QByteArray badMarker = second;
        badMarker[badMarker.size() - 1] = char(0x00);
        QByteArray badText = second;
        badText[10] = char(badText.at(10) ^ 0x01);
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("report");
        const QStringList one{QStringLiteral("first line")};
        const QStringList both{QStringLiteral("first line"), QStringLiteral("third line")};
        QTest::newRow("tail cut in the length") << first + second.left(2) << one << QStringLiteral("torn tail");
        QTest::newRow("tail cut in the text") << first + second.left(20) << one << QStringLiteral("torn tail");
        QTest::newRow("tail without end marker") << first + second.chopped(1) << one << QStringLiteral("torn tail");
        QTest::newRow("torn record, lines behind") << first + second.left(20) + third << both << QStringLiteral("torn record");
        QTest::newRow("torn in the length, lines behind") << first + second.left(2) + third << both << QStringLiteral("torn record");
        QTest::newRow("damaged end marker") << first + badMarker + third << one << QStringLiteral("end marker");
        QTest::newRow("damaged text") << first + badText + third << one << QStringLiteral("authentication failed");
    }

    void readerTellsTornFromDamage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        QFETCH(QString, report);
        int code = -1;
        QByteArray errors;
        const QList<LogRecord> records = LogFileReader::read({writeFile(QStringLiteral("day.log"), bytes)}, &code, &errors);
        QCOMPARE(code, 1);
        QCOMPARE(LogFileReader::texts(records), texts);
        QVERIFY2(errors.contains(report.toUtf8()), errors.constData());
        if (!report.startsWith(QLatin1String("torn")))
            QVERIFY2(!errors.contains("torn"), errors.constData());
    }
};

QTEST_GUILESS_MAIN(TestLogCipher)
#include "tst_logcipher.moc"
