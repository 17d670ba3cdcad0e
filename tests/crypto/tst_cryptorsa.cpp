/*
 * Runs CryptoRSA::publicEncrypt and publicDecrypt against the openssl program, which does the
 * private half of the work: it decrypts what publicEncrypt made and signs what publicDecrypt has
 * to read back. initTestCase loads the public keys into members that the later tests and their
 * data functions read; Qt Test calls it before them. The failure tests run their calls inside
 * capturedStderr, because a failed encryption reports a line there while a failed decryption stays
 * silent.
 */
#include "Tools/crypto/CryptoRSA.h"
#include "TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

// CryptoRSA against the openssl command with a fixed 1024-bit test key pair (fixtures/, made with
// "openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024" and "openssl pkey -pubout").
class TestCryptoRSA : public QObject
{
    Q_OBJECT

    QString m_pem;
    // The base64 body of the key in m_pem, without marker lines or line breaks; CryptoRSA has to
    // take both forms.
    QString m_oneLine;
    // A public key that does not match the signing key, for the wrong-key case.
    QString m_otherPem;

    static QString fixture(const char* name) { return QStringLiteral(TESSALY_TEST_DIR "/fixtures/") + QLatin1String(name); }

    static QString readText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    // Runs one private-key operation: extra chooses -decrypt or -sign, and input is what openssl
    // works on. The marker returned on failure is 16 bytes long, so it cannot pass for a 128-byte
    // signature, nor for the empty plaintext that some rows expect.
    static QByteArray pkeyutl(const QStringList& extra, const QByteArray& input,
                              const QString& privateKey = fixture("test_rsa_private.pem"))
    {
        QByteArray out, err;
        const QStringList args = QStringList{QStringLiteral("pkeyutl"), QStringLiteral("-inkey"),
                                             privateKey, QStringLiteral("-pkeyopt"),
                                             QStringLiteral("rsa_padding_mode:pkcs1")}
                                 + extra;
        const int rc = TestEnv::runProgram(QStringLiteral("openssl"), args, &out, &err, input);
        if (rc != 0)
            qWarning() << "openssl pkeyutl failed:" << err;
        return rc == 0 ? out : QByteArray("<openssl failed>");
    }

    // What a call writes to the standard error stream.
    template<typename F>
    static QByteArray capturedStderr(F call)
    {
        // Descriptor 2 itself is redirected, so text is caught whether it comes through stdio, C++
        // streams or write(). The redirection holds for the whole process while call runs.
        QTemporaryFile sink;
        if (!sink.open())
            return "<no temp file>";
        // Flushed first, so that text already buffered goes to the real stream and not into the
        // capture.
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        dup2(sink.handle(), STDERR_FILENO);
        call();
        // Text still buffered has to reach the file before descriptor 2 is pointed back.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        // The duplicated descriptors share one file offset, which now stands behind the written
        // text.
        sink.seek(0);
        return sink.readAll();
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        m_pem = readText(fixture("test_rsa_public.pem"));
        QVERIFY(m_pem.startsWith(QLatin1String("-----BEGIN PUBLIC KEY-----")));
        for (const QString& line : m_pem.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.startsWith(QLatin1String("-----")))
                m_oneLine += line;
        }
        // A 1024-bit public key with exponent 65537 takes 162 bytes of DER, and 162 / 3 * 4 = 216
        // characters.
        QCOMPARE(m_oneLine.size(), 216);
        m_otherPem = readText(fixture("other_rsa_public.pem"));
        QVERIFY(!m_otherPem.isEmpty());
    }

    void encryptDecryptsWithPrivateKey_data()
    {
        QTest::addColumn<bool>("pemForm");
        QTest::addColumn<QString>("plaintext");
        for (bool pem : {false, true}) {
            const char* form = pem ? "pem" : "one-line";
            QTest::addRow("%s, aes key", form) << pem << QStringLiteral("a1B2c3D4e5F6g7H8");
            QTest::addRow("%s, account name", form) << pem << QStringLiteral("用户 zhang.san@example.com");
            QTest::addRow("%s, empty", form) << pem << QString();
            // PKCS#1 v1.5 padding takes at least 11 bytes, so 128 - 11 = 117 bytes is the most
            // that fits a 1024-bit key.
            QTest::addRow("%s, 117 bytes", form) << pem << QString(117, QLatin1Char('x'));
        }
    }

    void encryptDecryptsWithPrivateKey()
    {
        QFETCH(bool, pemForm);
        QFETCH(QString, plaintext);
        const QString key = pemForm ? m_pem : m_oneLine;
        const QString first = CryptoRSA::publicEncrypt(plaintext, key);
        // One RSA block is 128 bytes; base64 turns its 43 groups of up to three bytes into 43 * 4
        // = 172 characters.
        QCOMPARE(first.size(), 172);
        const QByteArray raw = QByteArray::fromBase64(first.toLatin1());
        QCOMPARE(raw.size(), 128);
        QCOMPARE(pkeyutl({QStringLiteral("-decrypt")}, raw), plaintext.toUtf8());
        // PKCS#1 v1.5 padding is random.
        const QString second = CryptoRSA::publicEncrypt(plaintext, key);
        QVERIFY(second != first);
        QCOMPARE(pkeyutl({QStringLiteral("-decrypt")}, QByteArray::fromBase64(second.toLatin1())), plaintext.toUtf8());
    }

    // A thread keeps its encryption set up for the key it used last: a change of key, an unreadable key
    // in between and another thread each encrypt under the key they are given.
    void encryptionFollowsTheKeyGiven()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString secondPrivate = dir.filePath(QStringLiteral("second.pem"));
        QByteArray out, err;
        QCOMPARE(TestEnv::runProgram(QStringLiteral("openssl"),
                                     {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("RSA"),
                                      QStringLiteral("-pkeyopt"), QStringLiteral("rsa_keygen_bits:1024"),
                                      QStringLiteral("-out"), secondPrivate},
                                     &out, &err),
                 0);
        QCOMPARE(TestEnv::runProgram(QStringLiteral("openssl"),
                                     {QStringLiteral("pkey"), QStringLiteral("-in"), secondPrivate, QStringLiteral("-pubout")},
                                     &out, &err),
                 0);
        const QString secondPublic = QString::fromLatin1(out);
        const QString firstPrivate = fixture("test_rsa_private.pem");

        struct Step
        {
            QString publicKey;
            QString privateKey;  // empty: the key is refused
        };
        // The order matters: a change of key, the first key again in its other form, a refused
        // key, then a return to the key used just before the refusal. A result made under an
        // earlier step's key would fail to decrypt with the step's own private key.
        const QList<Step> steps{{m_pem, firstPrivate},      {secondPublic, secondPrivate}, {m_oneLine, firstPrivate},
                                {QStringLiteral("not a key"), QString()}, {secondPublic, secondPrivate},
                                {m_pem, firstPrivate}};
        // The plaintext carries the step's index, k0 to k5, because results.size() is read before
        // the new result is appended. A result repeated from an earlier step would thus show.
        const auto encryptAll = [&steps] {
            QStringList results;
            for (const Step& step : steps)
                results << CryptoRSA::publicEncrypt(QStringLiteral("k%1").arg(results.size()), step.publicKey);
            return results;
        };
        QStringList here;
        // The captured text is dropped; capturing keeps the refused key's error line out of the
        // test log.
        capturedStderr([&] { here = encryptAll(); });
        QStringList there;
        std::unique_ptr<QThread> thread(QThread::create([&] { there = encryptAll(); }));
        thread->start();
        // The list filled by the thread is read after wait() has returned true, so the two threads
        // do not touch it at once.
        QVERIFY(thread->wait(60000));
        for (const QStringList& results : {here, there}) {
            QCOMPARE(results.size(), steps.size());
            for (int i = 0; i < steps.size(); ++i) {
                if (steps.at(i).privateKey.isEmpty()) {
                    QVERIFY(results.at(i).isEmpty());
                    continue;
                }
                QCOMPARE(pkeyutl({QStringLiteral("-decrypt")}, QByteArray::fromBase64(results.at(i).toLatin1()),
                                 steps.at(i).privateKey),
                         QStringLiteral("k%1").arg(i).toUtf8());
            }
        }
    }

    void encryptFailuresGiveEmptyTextAndALine_data()
    {
        QTest::addColumn<QString>("plaintext");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("118 bytes") << QString(118, QLatin1Char('x')) << QStringLiteral("one-line") << QByteArray("error: encrypt\n");
        // Bytes count, not characters: 59 of these are 59 * 3 = 177 bytes in UTF-8, over the limit
        // of 117.
        QTest::newRow("59 chinese chars") << QString(59, QChar(0x4F60)) << QStringLiteral("pem") << QByteArray("error: encrypt\n");
        QTest::newRow("not a key") << QStringLiteral("x") << QStringLiteral("not a key at all")
                                   << QByteArray("error: read publics key\n");
        QTest::newRow("empty key") << QStringLiteral("x") << QString() << QByteArray("error: read publics key\n");
        QTest::newRow("cut key") << QStringLiteral("x") << QStringLiteral("cut") << QByteArray("error: read publics key\n");
    }

    void encryptFailuresGiveEmptyTextAndALine()
    {
        QFETCH(QString, plaintext);
        QFETCH(QString, key);
        QFETCH(QByteArray, line);
        // Three names in the key column stand for loaded keys: the one-line form, the PEM form and
        // the first 100 of the 216 characters. Other texts are passed on as they are.
        if (key == QLatin1String("one-line"))
            key = m_oneLine;
        else if (key == QLatin1String("pem"))
            key = m_pem;
        else if (key == QLatin1String("cut"))
            key = m_oneLine.left(100);
        // Starts non-empty, so an empty result has to come from the call.
        QString result = QStringLiteral("unset");
        const QByteArray written = capturedStderr([&] { result = CryptoRSA::publicEncrypt(plaintext, key); });
        QVERIFY(result.isEmpty());
        QCOMPARE(written, line);
    }

    void decryptReadsPrivateKeySignatures_data()
    {
        QTest::addColumn<bool>("pemForm");
        QTest::addColumn<QByteArray>("plaintext");
        for (bool pem : {false, true}) {
            const char* form = pem ? "pem" : "one-line";
            QTest::addRow("%s, phone", form) << pem << QByteArray("13800138000");
            QTest::addRow("%s, utf8", form) << pem << QStringLiteral("会议密码 123456").toUtf8();
            // The longest input that "openssl pkeyutl -sign" takes without a digest.
            QTest::addRow("%s, 64 bytes", form) << pem << QByteArray(64, 'p');
        }
    }

    void decryptReadsPrivateKeySignatures()
    {
        QFETCH(bool, pemForm);
        QFETCH(QByteArray, plaintext);
        // Without a digest, -sign pads the raw input with type 1 padding and applies the private
        // key, so the public key can recover the input itself.
        const QByteArray signedData = pkeyutl({QStringLiteral("-sign")}, plaintext);
        QCOMPARE(signedData.size(), 128);
        const QString result = CryptoRSA::publicDecrypt(QString::fromLatin1(signedData.toBase64()), pemForm ? m_pem : m_oneLine);
        QCOMPARE(result.toUtf8(), plaintext);
    }

    void decryptStopsAtFirstZeroByte()
    {
        // The length 7 is given because a QByteArray built from the bare literal would end at the
        // zero byte, leaving nothing behind it to cut off.
        const QByteArray signedData = pkeyutl({QStringLiteral("-sign")}, QByteArray("abc\0def", 7));
        QCOMPARE(CryptoRSA::publicDecrypt(QString::fromLatin1(signedData.toBase64()), m_oneLine), QStringLiteral("abc"));
    }

    void decryptFailuresAreSilentAndEmpty_data()
    {
        QTest::addColumn<QString>("ciphertext");
        QTest::addColumn<QString>("key");
        const QString good = QString::fromLatin1(pkeyutl({QStringLiteral("-sign")}, "secret").toBase64());
        QTest::newRow("other key") << good << m_otherPem;
        QTest::newRow("not a key") << good << QStringLiteral("garbage");
        QTest::newRow("not base64") << QStringLiteral("!!!!") << m_oneLine;
        QTest::newRow("empty") << QString() << m_oneLine;
        // 200 bytes, while a block under this key is 128.
        QTest::newRow("too long") << QString::fromLatin1(QByteArray(200, 'A').toBase64()) << m_oneLine;
        // An encryption (type 2 padding) is no signature (type 1).
        QTest::newRow("encrypted, not signed") << CryptoRSA::publicEncrypt(QStringLiteral("x"), m_oneLine) << m_oneLine;
    }

    void decryptFailuresAreSilentAndEmpty()
    {
        QFETCH(QString, ciphertext);
        QFETCH(QString, key);
        QString result = QStringLiteral("unset");
        const QByteArray written = capturedStderr([&] { result = CryptoRSA::publicDecrypt(ciphertext, key); });
        QVERIFY(result.isEmpty());
        // Unlike a failed encryption, a failed decryption writes nothing to standard error.
        QCOMPARE(written, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCryptoRSA)
#include "tst_cryptorsa.moc"
