/*
 * Builds the device id piece by piece on fixed input, then on the real machine. Disk serials,
 * adapter addresses and the processor's registers are parsed or formatted on their own first, then
 * joined by composeIdentity() and hashed by hashIdentity(). Digests, and the disk and adapter
 * pieces of the real machine, are compared with a Python tool, so those results are not checked
 * against the code that made them. The id that deviceId() returns is kept for the process and the
 * injected processor leaf is shared state as well, so a test that injects one has to withdraw it.
 */
#include "Tools/util/DeviceInfo.h"
#include "platform/os/DiskSerials.h"
#include "platform/os/NetworkAdapters.h"
#include "platform/os/ProcessorInfo.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Lets an AdapterRecord be a column of the test table in virtualAdapters_data().
Q_DECLARE_METATYPE(AdapterRecord)

// The device id: the pieces of the machine identity, their order, and the SHA3-256 against Python's hashlib.
class TestDeviceInfo : public QObject
{
    Q_OBJECT

    static QByteArray fixture(const char* name)
    {
        QFile file(QStringLiteral(TESSALY_TEST_DIR "/fixtures/") + QLatin1String(name));
        // A file that can't be opened gives a marker text that is not JSON, distinct from a
        // fixture that is merely empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing fixture>");
    }

    static QByteArray python(const QStringList& args)
    {
        QByteArray out, err;
        const int rc = TestEnv::runPython(QStringList{QStringLiteral(TESSALY_TEST_DIR "/identity_tool.py")} + args, &out, &err);
        if (rc != 0)
            qWarning() << "identity_tool.py" << args << "failed:" << err;
        // trimmed() drops the line end the tool prints. A failed run returns a marker instead of
        // nothing, because an empty result could equal the piece of a machine without disks or
        // adapters and pass unnoticed.
        return rc == 0 ? out.trimmed() : QByteArray("<python failed>");
    }

    static QString pythonSha3(const QByteArray& identity)
    {
        // The identity travels as hex, so that its bytes don't depend on how the argument is
        // quoted or encoded: "AB" is passed as "4142".
        return QString::fromLatin1(python({QStringLiteral("sha3"), QString::fromLatin1(identity.toHex())}));
    }

    static AdapterRecord adapter(const char* name, const char* description, const QByteArray& mac, int status)
    {
        // The description holds a sysfs device path in most rows; isVirtualAdapter() is tested on
        // it and on the address. A status of 0 means up, as operationalStatusFromSysfs() shows.
        AdapterRecord record;
        record.name = QLatin1String(name);
        record.description = QLatin1String(description);
        record.hardwareAddress = mac;
        record.operStatus = status;
        return record;
    }

private slots:
    void initTestCase() { TestEnv::prepare(); }

    void diskSerialsFromLsblkOutput_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("serials");
        // Serials of several disks are joined in one text without a separator.
        QTest::newRow("disks only, blanks removed")
            << fixture("lsblk_two_disks.json") << QByteArray("S4EVNF0M812345XWD-WCC4N7HJ2K1PHBT7201001X512A");
        QTest::newRow("no serials") << fixture("lsblk_no_serials.json") << QByteArray();
        QTest::newRow("error text") << fixture("lsblk_error.txt") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // The first 200 bytes are not a complete document, so the result is empty and not the
        // serials that came before the cut.
        QTest::newRow("cut short") << fixture("lsblk_two_disks.json").left(200) << QByteArray();
        // In the raw string, \r\n are JSON escapes, decoded by the parser and then removed
        // together with the inner blank: "AB\r\nC D" becomes "ABCD".
        QTest::newRow("line ends in serial")
            << QByteArray(R"({"blockdevices":[{"type":"disk","serial":"AB\r\nC D"}]})") << QByteArray("ABCD");
        // A number and a string in place of a device, a numeric serial and a disk with no serial
        // are each passed over without failing the parse.
        QTest::newRow("wrong shapes")
            << QByteArray(R"({"blockdevices":[1,"x",{"type":"disk","serial":7},{"type":"disk"}]})") << QByteArray();
    }

    void diskSerialsFromLsblkOutput()
    {
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, serials);
        QCOMPARE(DiskSerials::parseLsblkJson(output), serials);
    }

    void virtualAdapters_data()
    {
        QTest::addColumn<AdapterRecord>("record");
        QTest::addColumn<bool>("isVirtual");
        // A physical card's address, used in the first three rows so that only the description can
        // decide them.
        const QByteArray intel = QByteArray::fromHex("3c7c3f1a2b3c");
        QTest::newRow("pci device") << adapter("eth0", "/sys/devices/pci0000:00/0000:00:1f.6/net/eth0", intel, 0) << false;
        QTest::newRow("software device") << adapter("docker0", "/sys/devices/virtual/net/docker0", intel, 0) << true;
        QTest::newRow("Virtual in any case") << adapter("x", "Hyper-V VIRTUAL Ethernet", intel, 0) << true;
        QTest::newRow("VirtualBox prefix") << adapter("e", "/sys/devices/pci/net/e", QByteArray::fromHex("080027aabbcc"), 0) << true;
        QTest::newRow("VMware prefix") << adapter("e", "/sys/devices/pci/net/e", QByteArray::fromHex("000c29aabbcc"), 0) << true;
        QTest::newRow("Xen prefix") << adapter("e", "/sys/devices/pci/net/e", QByteArray::fromHex("00163eaabbcc"), 0) << true;
        // 08-00-28 differs from VirtualBox's 08-00-27 in the third byte alone, so all three bytes
        // of the prefix have to match.
        QTest::newRow("near prefix") << adapter("e", "/sys/devices/pci/net/e", QByteArray::fromHex("080028aabbcc"), 0) << false;
        // A missing address does not make an adapter virtual, and the prefix comparison has to
        // cope with fewer than three bytes.
        QTest::newRow("no address") << adapter("e", "/sys/devices/pci/net/e", QByteArray(), 0) << false;
    }

    void virtualAdapters()
    {
        QFETCH(AdapterRecord, record);
        QFETCH(bool, isVirtual);
        QCOMPARE(NetworkAdapters::isVirtualAdapter(record), isVirtual);
    }

    void macTexts()
    {
        QCOMPARE(NetworkAdapters::macText(QByteArray::fromHex("3c7c3f1a2b0c")), QByteArray("3C-7C-3F-1A-2B-0C"));
        // The text has six pairs whatever the length of the address: eight bytes are cut to six,
        // and the two bytes below are filled up with zeros.
        QCOMPARE(NetworkAdapters::macText(QByteArray::fromHex("3c7c3f1a2b0c0d0e")), QByteArray("3C-7C-3F-1A-2B-0C"));
        QCOMPARE(NetworkAdapters::macText(QByteArray::fromHex("0102")), QByteArray("01-02-00-00-00-00"));
    }

    void operationalStatusFromSysfs()
    {
        QTemporaryDir sysfs;
        // Lays out <folder>/<adapter>/operstate as the kernel does, with the line end that the
        // reader has to ignore.
        const auto writeState = [&](const char* name, const QByteArray& state) {
            QDir(sysfs.path()).mkpath(QLatin1String(name));
            QFile file(sysfs.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/operstate"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(state);
        };
        writeState("up0", "up\n");
        writeState("down0", "down\n");
        writeState("dormant0", "dormant\n");
        writeState("unknown0", "unknown\n");
        QDir(sysfs.path()).mkpath(QStringLiteral("nostate0"));
        // Three results are told apart: 0 for "up" alone, -1 for any other state that could be
        // read, and -2 when there is no state to read.
        QCOMPARE(NetworkAdapters::adapterOperStatus(sysfs.path(), QStringLiteral("up0")), 0);
        QCOMPARE(NetworkAdapters::adapterOperStatus(sysfs.path(), QStringLiteral("down0")), -1);
        QCOMPARE(NetworkAdapters::adapterOperStatus(sysfs.path(), QStringLiteral("dormant0")), -1);
        QCOMPARE(NetworkAdapters::adapterOperStatus(sysfs.path(), QStringLiteral("unknown0")), -1);
        QCOMPARE(NetworkAdapters::adapterOperStatus(sysfs.path(), QStringLiteral("nostate0")), -2);
        QCOMPARE(NetworkAdapters::adapterOperStatus(sysfs.path(), QStringLiteral("missing0")), -2);
        // A name that leads out of the folder finds no adapter, although an up0 exists inside it.
        QCOMPARE(NetworkAdapters::adapterOperStatus(sysfs.path(), QStringLiteral("../up0")), -2);
    }

    void identityOfFixedPieces()
    {
        CpuidLeaf1 leaf;
        leaf.edx = 0xBFEBFBFF;
        leaf.eax = 0x000906EA;
        // EDX comes first, then EAX, each as eight upper-case digits with leading zeros: BFEBFBFF
        // and 000906EA.
        const QByteArray processor = ProcessorInfo::wmiProcessorId(leaf);
        QCOMPARE(processor, QByteArray("BFEBFBFF000906EA"));
        const QByteArray disks = DiskSerials::parseLsblkJson(fixture("lsblk_two_disks.json"));

        // Two of the six adapters count. wlp2s0 is not up (-1), docker0 is a software device, vbox
        // has the VirtualBox prefix and gone has no state (-2). enp0s31f6 and usb0 remain, in the
        // order of the list.
        const QList<AdapterRecord> adapters{
            adapter("enp0s31f6", "/sys/devices/pci0000:00/0000:00:1f.6/net/enp0s31f6", QByteArray::fromHex("3c7c3f1a2b3c"), 0),
            adapter("wlp2s0", "/sys/devices/pci0000:00/0000:02:00.0/net/wlp2s0", QByteArray::fromHex("a4c3f0112233"), -1),
            adapter("docker0", "/sys/devices/virtual/net/docker0", QByteArray::fromHex("0242ac110002"), 0),
            adapter("vbox", "/sys/devices/pci0000:00/0000:03:00.0/net/vbox", QByteArray::fromHex("080027445566"), 0),
            adapter("gone", "/sys/devices/pci0000:00/0000:04:00.0/net/gone", QByteArray::fromHex("001122334455"), -2),
            adapter("usb0", "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/net/usb0", QByteArray::fromHex("00e04c680001"), 0),
        };
        const QByteArray identity = DeviceInfo::composeIdentity(processor, disks, adapters);
        QCOMPARE(identity, QByteArray("BFEBFBFF000906EA" "S4EVNF0M812345XWD-WCC4N7HJ2K1PHBT7201001X512A"
                                      "3C-7C-3F-1A-2B-3C" "00-E0-4C-68-00-01"));
        const QString id = DeviceInfo::hashIdentity(identity);
        QCOMPARE(id, pythonSha3(identity));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(id).hasMatch());

        // Every source empty: the digest of the empty text.
        QCOMPARE(DeviceInfo::hashIdentity(DeviceInfo::composeIdentity({}, {}, {})),
                 QStringLiteral("A7FFC6F8BF1ED76651C14756A061D662F580FF4DE43B49FA82D80A4B80F8434A"));
    }

    void thisMachine()
    {
        const QByteArray identity = DeviceInfo::machineIdentity();
        const QByteArray processor = ProcessorInfo::wmiProcessorId(ProcessorInfo::leaf1());
        // Two registers of eight digits each. This form is never widened, unlike
        // Utils::processorId(), which can reach 32 digits.
        QCOMPARE(processor.size(), 16);
        // The disk and adapter pieces as an independent reading gives them.
        const QByteArray expected = processor + python({QStringLiteral("disks")}) + python({QStringLiteral("macs")});
        QCOMPARE(identity, expected);

        const QString id = DeviceInfo::deviceId();
        QCOMPARE(id, pythonSha3(expected));
        QCOMPARE(DeviceInfo::deviceId(), id);
    }

    void deviceIdIsKeptForTheProcess()
    {
        // Read before the injection, so that the kept id is that of the real processor even when
        // this test runs alone.
        const QString id = DeviceInfo::deviceId();
        CpuidLeaf1 other;
        other.edx = 1;
        ProcessorInfo::injectLeaf1(other);
        QCOMPARE(DeviceInfo::deviceId(), id);
        // A newly composed identity does change, which proves that the injected leaf was in use
        // and that the equal id above came from the kept value.
        QVERIFY(DeviceInfo::hashIdentity(DeviceInfo::machineIdentity()) != id);
        ProcessorInfo::injectLeaf1(std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDeviceInfo)
#include "tst_deviceinfo.moc"
