/*
 * Tests Utils::processorId() and the unpadded Base64 pair. The processor id is compared with fixed
 * texts for injected registers, then with what a Python tool reads of the real processor. The
 * Base64 functions are run on known pairs, on random bytes against Qt's own encoder, and on text
 * with foreign characters. Injected registers stay in force for the whole process until they are
 * withdrawn.
 */
#include "platform/os/ProcessorInfo.h"
#include "TestEnv.h"
#include "Tools/util/Utils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

// The processor identity (stored-login key material) and the unpadded Base64 of the settings file.
class TestProcessorId : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }
    // QtTest calls this after each row, a failed one included, so the test of the real processor
    // never sees registers left by an injected row.
    void cleanup() { ProcessorInfo::injectLeaf1(std::nullopt); }

    void formatOfInjectedRegisters_data()
    {
        QTest::addColumn<uint>("edx");
        QTest::addColumn<uint>("eax");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no top bits") << 0x078BFBFFu << 0x00B00F21u << QStringLiteral("078bfbff00b00f21");
        // A register with its top bit set is written as if a negative 32-bit number were widened
        // to 64 bits: 0xBFEBFBFF becomes ffffffffbfebfbff, 16 digits instead of 8. Stored logins
        // depend on this text, so the extra digits must stay.
        QTest::newRow("edx top bit") << 0xBFEBFBFFu << 0x000906EAu << QStringLiteral("ffffffffbfebfbff000906ea");
        QTest::newRow("eax top bit") << 0x00000001u << 0x80000000u << QStringLiteral("00000001ffffffff80000000");
        QTest::newRow("both top bits") << 0xFFFFFFFFu << 0x80000001u
                                       << QStringLiteral("ffffffffffffffffffffffff80000001");
        QTest::newRow("zeros") << 0u << 0u << QStringLiteral("0000000000000000");
        QTest::newRow("small values keep leading zeros") << 0x10u << 0xAu << QStringLiteral("000000100000000a");
    }

    void formatOfInjectedRegisters()
    {
        QFETCH(uint, edx);
        QFETCH(uint, eax);
        QFETCH(QString, expected);
        CpuidLeaf1 leaf;
        leaf.eax = eax;
        leaf.ebx = 0x12345678;  // neither EBX nor ECX takes part
        leaf.ecx = 0x9ABCDEF0;
        leaf.edx = edx;
        ProcessorInfo::injectLeaf1(leaf);
        QCOMPARE(Utils::processorId(), expected);
    }

    void realProcessorMatchesProcCpuinfo()
    {
        const QString id = Utils::processorId();
        QCOMPARE(Utils::processorId(), id);
        // 16 digits when neither register has its top bit set, 24 for one and 32 for both.
        QVERIFY2(id.size() == 16 || id.size() == 24 || id.size() == 32, qPrintable(id));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]+$")).match(id).hasMatch());

        QByteArray out;
        QCOMPARE(TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/identity_tool.py"), QStringLiteral("cpu")}, &out), 0);
        const QJsonObject cpu = QJsonDocument::fromJson(out).object();
        // EAX (the last 8 digits: its top bit is never set by a real signature) is family, model and stepping.
        QCOMPARE(id.right(8).toUpper(), cpu.value(QStringLiteral("eax")).toString());
        // Cuts off EAX, then takes the last eight digits of the rest, which drops any widening:
        // from ffffffffbfebfbff000906ea that leaves bfebfbff.
        const quint32 edx = id.left(id.size() - 8).right(8).toUInt(nullptr, 16);
        const QJsonObject bits = cpu.value(QStringLiteral("edx_bits")).toObject();
        // The keys are bit numbers; only the EDX bits the tool reports are compared.
        for (auto it = bits.begin(); it != bits.end(); ++it)
            QCOMPARE(bool(edx & (1u << it.key().toInt())), it.value().toBool());
    }

    void unpaddedBase64_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("one byte") << QByteArray("a") << QByteArray("YQ");
        QTest::newRow("two bytes") << QByteArray("ab") << QByteArray("YWI");
        QTest::newRow("three bytes") << QByteArray("abc") << QByteArray("YWJj");
        QTest::newRow("high bytes") << QByteArray("\xff\xfe\xfd\xfc", 4) << QByteArray("//79/A");
        // Each character carries six bits, so 5 bytes (40 bits) need 7 characters, and the "="
        // that would fill up the eighth is left out.
        QTest::newRow("zero bytes") << QByteArray(5, '\0') << QByteArray("AAAAAAA");
        QTest::newRow("json") << QByteArray(R"({"u":"张"})") << QByteArray("eyJ1Ijoi5bygIn0");
    }

    void unpaddedBase64()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(Utils::toUnpaddedBase64(bytes), text);
        QVERIFY(!Utils::toUnpaddedBase64(bytes).contains('='));
        QCOMPARE(Utils::fromUnpaddedBase64(text), bytes);
    }

    void unpaddedBase64RoundTrip()
    {
        // Sizes 0 to 63 meet each remainder of three, and so each length of padding that has to be
        // left off.
        for (int size = 0; size < 64; ++size) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (char& c : bytes)
                c = char(QRandomGenerator::global()->bounded(256));
            const QByteArray text = Utils::toUnpaddedBase64(bytes);
            QCOMPARE(text, bytes.toBase64().replace("=", ""));
            QCOMPARE(Utils::fromUnpaddedBase64(text), bytes);
        }
    }

    void decodingSkipsForeignCharacters()
    {
        // A line break inside the text is skipped, and padded text is read as well as unpadded.
        QCOMPARE(Utils::fromUnpaddedBase64("YW\nJj"), QByteArray("abc"));
        QCOMPARE(Utils::fromUnpaddedBase64("YWJj=="), QByteArray("abc"));
    }
};

QTEST_GUILESS_MAIN(TestProcessorId)
#include "tst_processorid.moc"
