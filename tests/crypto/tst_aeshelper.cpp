/*
 * Encrypts and decrypts the same data with the AES helpers and with the openssl command and
 * compares the bytes. Ciphertext from either side is also decrypted by the other in the ECB test,
 * so an error shared by the helper's two directions cannot cancel itself out. The data functions
 * supply rows of keys and plaintexts, and the tests fetch them by column name and type, which have
 * to match. The remaining tests pin what openssl cannot show: input returned as it came when it
 * does not decrypt, the exception for a bad key length, and the zero filling of short CBC texts.
 */
#include "Tools/crypto/AesHelper.h"
#include "TestEnv.h"

#include <QRandomGenerator>
#include <QTest>

#include <stdexcept>

// The AES helpers against the openssl command, which serves as the independent implementation.
class TestAesHelper : public QObject
{
    Q_OBJECT

    static QString cipherName(int keyLength, const char* mode)
    {
        // The helpers count key length in bytes and openssl names ciphers in bits: 16 with "ecb"
        // gives "-aes-128-ecb".
        return QStringLiteral("-aes-%1-%2").arg(keyLength * 8).arg(QLatin1String(mode));
    }

    // Runs "openssl enc" over `input`; fails the test when openssl does.
    static QByteArray opensslEnc(const QString& cipher, bool encrypt, const QByteArray& key, const QByteArray& iv,
                                 const QByteArray& input, bool padding = true)
    {
        // -K takes the raw key in hex, so openssl derives nothing from a password and writes no
        // salt header ahead of the ciphertext. With no -in or -out given, the data passes through
        // stdin and stdout.
        QStringList args{QStringLiteral("enc"), cipher, encrypt ? QStringLiteral("-e") : QStringLiteral("-d"),
                         QStringLiteral("-K"), QString::fromLatin1(key.toHex())};
        // ECB has no initialization vector, so its callers pass an empty one and the option is
        // left out.
        if (!iv.isEmpty())
            args << QStringLiteral("-iv") << QString::fromLatin1(iv.toHex());
        // Without padding openssl takes whole 16-byte blocks only, which lets a row choose exactly
        // what a block decrypts to.
        if (!padding)
            args << QStringLiteral("-nopad");
        QByteArray out, err;
        const int rc = TestEnv::runProgram(QStringLiteral("openssl"), args, &out, &err, input);
        if (rc != 0)
            qWarning() << "openssl" << args << "failed:" << err;
        // An empty result is a valid answer when an empty plaintext is decrypted, so a failed run
        // returns a marker text instead.
        return rc == 0 ? out : QByteArray("<openssl failed>");
    }

    static QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        // The bound is exclusive, giving 0 to 255, so zero bytes and line breaks occur in the data
        // too.
        for (char& c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        return bytes;
    }

    static QString asciiText(int size)
    {
        QString text;
        // Gives '!' (0x21) to '~' (0x7E). Each character is one byte in UTF-8, so `size` counts
        // both characters and bytes.
        for (int i = 0; i < size; ++i)
            text += QChar(u'!' + QRandomGenerator::global()->bounded(94));
        return text;
    }

private slots:
    void initTestCase() { TestEnv::prepare(); }

    void ecbAgreesWithOpenssl_data()
    {
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QByteArray>("fittedKey");  // what the key text becomes: cut or padded with zeros
        QTest::addColumn<QByteArray>("plaintext");

        struct Key { const char* name; int length; QString text; QByteArray fitted; };
        // `text` goes to the helper and `fitted` to openssl. The UTF-8 key is 4 * 3 + 2 = 14
        // bytes, so left(16) keeps it whole, and openssl itself fills a short -K value with zero
        // bytes.
        const QList<Key> keys{
            {"128 exact", 16, QStringLiteral("0123456789abcdef"), "0123456789abcdef"},
            {"128 long cut", 16, QStringLiteral("0123456789abcdefGHIJ"), "0123456789abcdef"},
            {"128 short padded", 16, QStringLiteral("0123456789"), QByteArray("0123456789") + QByteArray(6, '\0')},
            {"128 utf8", 16, QStringLiteral("钥匙钥匙ab"), QStringLiteral("钥匙钥匙ab").toUtf8().left(16)},
            {"192 exact", 24, QStringLiteral("abcdefghijklmnopqrstuvwx"), "abcdefghijklmnopqrstuvwx"},
            {"192 short", 24, QStringLiteral("k"), QByteArray("k") + QByteArray(23, '\0')},
            {"256 exact", 32, QStringLiteral("abcdefghijklmnopqrstuvwxyz012345"), "abcdefghijklmnopqrstuvwxyz012345"},
            {"256 long", 32, QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), "abcdefghijklmnopqrstuvwxyz012345"},
        };
        for (const Key& key : keys) {
            // The sizes straddle a block boundary: 15 bytes need one byte of padding, while 0 and
            // 16 need a whole extra block.
            for (int size : {0, 15, 16, 17, 1000}) {
                QTest::addRow("%s, %d bytes", key.name, size) << key.length << key.text << key.fitted << randomBytes(size);
            }
            // Plaintexts that end like padding must come back whole.
            QTest::addRow("%s, ends 0x01", key.name) << key.length << key.text << key.fitted << QByteArray("{\"a\":1}\x01");
            // Twelve letters and four 0x04 bytes fill one block that already looks padded.
            // Encryption adds a second block of 0x10 bytes, and decryption may strip only that
            // one.
            QTest::addRow("%s, ends 4x0x04", key.name)
                << key.length << key.text << key.fitted << QByteArray("abcdefghijkl\x04\x04\x04\x04");
            QTest::addRow("%s, one padding block", key.name) << key.length << key.text << key.fitted << QByteArray(16, '\x10');
        }
    }

    void ecbAgreesWithOpenssl()
    {
        QFETCH(int, keyLength);
        QFETCH(QString, keyText);
        QFETCH(QByteArray, fittedKey);
        QFETCH(QByteArray, plaintext);
        const QString cipher = cipherName(keyLength, "ecb");

        const QByteArray ours = aesEcbEncrypt(plaintext, keyText, keyLength);
        // PKCS#7 always adds 1 to 16 bytes: 15 becomes 16, 16 becomes 32 and 1000 becomes 1008.
        QCOMPARE(ours.size(), (plaintext.size() / 16 + 1) * 16);
        QCOMPARE(ours, opensslEnc(cipher, true, fittedKey, QByteArray(), plaintext));
        QCOMPARE(opensslEnc(cipher, false, fittedKey, QByteArray(), ours), plaintext);

        // Decryption is fed openssl's ciphertext, so it is tested independently of the helper's
        // own encryption.
        const QByteArray theirs = opensslEnc(cipher, true, fittedKey, QByteArray(), plaintext);
        QCOMPARE(aesEcbDecrypt(theirs, keyText, keyLength), plaintext);
    }

    void cbcAgreesWithOpenssl_data()
    {
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("ivText");
        QTest::addColumn<QString>("plaintext");
        // These keys are ASCII of exactly 16, 24 and 32 bytes, so no cutting or filling takes part
        // here.
        const QList<QPair<int, QString>> keys{{16, QStringLiteral("K7f2Qp9xZ1m4Tb6W")},
                                              {24, QStringLiteral("K7f2Qp9xZ1m4Tb6WaaBBccDD")},
                                              {32, QStringLiteral("K7f2Qp9xZ1m4Tb6WaaBBccDDeeFFgg00")}};
        for (const auto& key : keys) {
            for (int size : {0, 15, 16, 17, 1000}) {
                QTest::addRow("%d-bit, %d chars", key.first * 8, size)
                    << key.first << key.second << QStringLiteral("iv0123456789ABCD") << asciiText(size);
            }
        }
        // Eight characters make 12 bytes in UTF-8, so a length taken from the characters would
        // lose the end of the text.
        QTest::addRow("utf8 plaintext") << 16 << QStringLiteral("K7f2Qp9xZ1m4Tb6W") << QStringLiteral("iv0123456789ABCD")
                                        << QStringLiteral("用户 12345");
    }

    void cbcAgreesWithOpenssl()
    {
        QFETCH(int, keyLength);
        QFETCH(QString, keyText);
        QFETCH(QString, ivText);
        QFETCH(QString, plaintext);
        const QString cipher = cipherName(keyLength, "cbc");
        const QByteArray key = keyText.toUtf8();
        const QByteArray iv = ivText.toUtf8();

        const QString ours = aesCbcEncryptBase64(plaintext, keyText, ivText, keyLength);
        // Decoding skips characters outside the Base64 alphabet, so line breaks have to be looked
        // for in the text itself.
        QVERIFY(!ours.contains(QLatin1Char('\n')));
        const QByteArray raw = QByteArray::fromBase64(ours.toLatin1());
        QCOMPARE(ours, QString::fromLatin1(raw.toBase64()));  // standard alphabet, "=" padded
        QCOMPARE(raw, opensslEnc(cipher, true, key, iv, plaintext.toUtf8()));
        QCOMPARE(opensslEnc(cipher, false, key, iv, raw), plaintext.toUtf8());
    }

    void emptyPlaintextIsOneBlock()
    {
        // The single block is all padding. Getting it back empty also shows that it was decrypted,
        // since undecryptable input would return as 16 bytes.
        const QByteArray cipher = aesEcbEncrypt(QByteArray(), QStringLiteral("0123456789abcdef"), 16);
        QCOMPARE(cipher.size(), 16);
        const QByteArray plain = aesEcbDecrypt(cipher, QStringLiteral("0123456789abcdef"), 16);
        QVERIFY(plain.isEmpty());
    }

    // The two openssl rows are one whole block each, so only the padding check can reject them.
    // Their keys and text are fixed because about one wrong-key block in 256 ends in 0x01, which
    // is valid padding.
    void undecryptableInputComesBackUnchanged_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("key");
        const QString key = QStringLiteral("0123456789abcdef");
        QTest::newRow("empty") << QByteArray() << key;
        QTest::newRow("15 bytes") << QByteArray("{\"code\":\"0\",x}") << key;
        QTest::newRow("plain json, 32 bytes") << QByteArray("{\"code\":\"0\",\"msg\":\"ok\",\"d\":12}") << key;
        // A block whose decryption ends in "f", which is no PKCS#7 padding.
        QTest::newRow("bad padding") << opensslEnc(QStringLiteral("-aes-128-ecb"), true, key.toLatin1(), QByteArray(),
                                                   "0123456789abcdef", false)
                                     << key;
        // Valid ciphertext under another key: its padding does not check out.
        QTest::newRow("wrong key") << opensslEnc(QStringLiteral("-aes-128-ecb"), true, "another key 0000", QByteArray(),
                                                 "0123456789abcdef", false)
                                   << key;
    }

    void undecryptableInputComesBackUnchanged()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, key);
        // The helper has no separate error result: the caller just receives its own input.
        QCOMPARE(aesEcbDecrypt(input, key, 16), input);
    }

    void invalidKeyLengthThrows_data()
    {
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<int>("helper");
        // Only 16, 24 and 32 are AES key lengths. 20 lies between two of them, and 64 is a
        // multiple of 16 that is still too long.
        for (int length : {0, 8, 20, 64}) {
            for (int helper = 0; helper < 3; ++helper)
                QTest::addRow("length %d, helper %d", length, helper) << length << helper;
        }
    }

    void invalidKeyLengthThrows()
    {
        QFETCH(int, keyLength);
        QFETCH(int, helper);
        const QString key(40, QLatin1Char('k'));
        try {
            // The decryption case passes a whole block, and it must throw here rather than hand
            // the input back.
            if (helper == 0)
                aesEcbEncrypt("data", key, keyLength);
            else if (helper == 1)
                aesEcbDecrypt(QByteArray(16, 'x'), key, keyLength);
            else
                aesCbcEncryptBase64(QStringLiteral("data"), key, key, keyLength);
            QFAIL("no exception");
        } catch (const std::invalid_argument& e) {
            // The message is compared by content, so rewording it in the helper breaks this test.
            QCOMPARE(QByteArray(e.what()), QByteArray("Invalid AES key length"));
        }
    }

    void shortCbcKeyAndIvArePaddedWithZeros()
    {
        // No caller passes short texts; they are fitted like the ECB key instead of read past their end.
        const QString ours = aesCbcEncryptBase64(QStringLiteral("hello"), QStringLiteral("short"), QStringLiteral("iv"), 16);
        // Both are written out to 16 bytes, 5 + 11 and 2 + 14, so openssl has nothing to fill in.
        const QByteArray key = QByteArray("short") + QByteArray(11, '\0');
        const QByteArray iv = QByteArray("iv") + QByteArray(14, '\0');
        QCOMPARE(QByteArray::fromBase64(ours.toLatin1()), opensslEnc(QStringLiteral("-aes-128-cbc"), true, key, iv, "hello"));
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestAesHelper)
#include "tst_aeshelper.moc"
