/*
 * Packs a small tree of log files into zip archives and reads them back with an independent
 * program, so that writer and reader cannot share the same mistake. The tree is written once into
 * a temporary directory before the first test, and the tests only read it. Archives are created
 * beside the logs folder, not in it, so none is packed into another. The expected contents are
 * generated again for each comparison.
 */
#include "Tools/util/MZipCompress.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Archives made by MZipCompress, checked with the unzip command.
class TestMZipCompress : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;

    // Creates the parent folders first, as QFile does not. A failing QVERIFY returns from this
    // helper only, but it still marks the running test function as failed.
    void writeFile(const QString& relative, const QByteArray& content)
    {
        const QString path = m_work.path() + QStringLiteral("/logs/") + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Well over a megabyte of repetitive text: 20000 lines of at least 57 bytes each.
    static QByteArray bigLog()
    {
        QByteArray text;
        for (int i = 0; i < 20000; ++i)
            text += "[2024-05-01 10:00:00.000][Main\\Main.cpp:42][INFO] line " + QByteArray::number(i) + '\n';
        return text;
    }

    // Since 131 is odd, 256 bytes in a row take every value once, zero included (7, 138, 13 and so
    // on). The length of 70000 goes past 64 KB.
    static QByteArray binary()
    {
        QByteArray bytes(70000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 7) % 256);
        return bytes;
    }

    // unzip's own check: exit code 0 and "No errors detected".
    static bool unzipTestPasses(const QString& zip)
    {
        QByteArray out, err;
        const int rc = TestEnv::runProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), zip}, &out, &err);
        if (rc != 0 || !out.contains("No errors detected"))
            qWarning() << "unzip -t:" << rc << out << err;
        return rc == 0 && out.contains("No errors detected");
    }

    // The archive's file entries (folders left out), sorted.
    static QStringList fileEntries(const QString& zip)
    {
        QByteArray out;
        // Prints bare names, one per line, which can be split without parsing a table.
        TestEnv::runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}, &out);
        QStringList entries;
        for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.endsWith(QLatin1Char('/')))
                entries << line;
        }
        // Sorting makes the comparisons independent of the order in which files were packed.
        entries.sort();
        return entries;
    }

    static QByteArray entryContent(const QString& zip, const QString& entry)
    {
        QByteArray out;
        // Writes the raw bytes of the entry to standard output without headings, so binary content
        // can be compared directly.
        TestEnv::runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry}, &out);
        return out;
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        QVERIFY(m_work.isValid());
        writeFile(QStringLiteral("APP_20240501.log"), bigLog());
        writeFile(QStringLiteral("empty.log"), QByteArray());
        writeFile(QStringLiteral("qvmSDKLog/qvm_sdk_20240501.log"), "sdk line\n");
        writeFile(QStringLiteral("sdklogs/20240501/engine.bin"), binary());
        writeFile(QStringLiteral("sdklogs/20240501/日志.txt"), "unicode name\n");
    }

    void compressDirKeepsSubfolders()
    {
        const QString zip = m_work.path() + QStringLiteral("/dir.zip");
        QVERIFY(MZipCompress::compressDir(zip, m_work.path() + QStringLiteral("/logs")));
        QVERIFY(unzipTestPasses(zip));
        // The names are relative to the packed folder and carry no "logs/" prefix; the empty file
        // must have an entry too.
        QCOMPARE(fileEntries(zip), (QStringList{QStringLiteral("APP_20240501.log"), QStringLiteral("empty.log"),
                                                QStringLiteral("qvmSDKLog/qvm_sdk_20240501.log"),
                                                QStringLiteral("sdklogs/20240501/engine.bin"),
                                                QStringLiteral("sdklogs/20240501/日志.txt")}));
        QCOMPARE(entryContent(zip, QStringLiteral("APP_20240501.log")), bigLog());
        QCOMPARE(entryContent(zip, QStringLiteral("sdklogs/20240501/engine.bin")), binary());
    }

    void compressFilesStoresNamesWithoutFolders()
    {
        const QString logs = m_work.path() + QStringLiteral("/logs/");
        const QString zip = m_work.path() + QStringLiteral("/files.zip");
        QVERIFY(MZipCompress::compressFiles(zip, {logs + QStringLiteral("APP_20240501.log"),
                                                  logs + QStringLiteral("qvmSDKLog/qvm_sdk_20240501.log")}));
        QVERIFY(unzipTestPasses(zip));
        // The second file loses its "qvmSDKLog/" folder and keeps only its file name.
        QCOMPARE(fileEntries(zip), (QStringList{QStringLiteral("APP_20240501.log"), QStringLiteral("qvm_sdk_20240501.log")}));
        QCOMPARE(entryContent(zip, QStringLiteral("qvm_sdk_20240501.log")), QByteArray("sdk line\n"));
    }

    void failuresReportFalse()
    {
        const QString logs = m_work.path() + QStringLiteral("/logs/");
        // A source file that does not exist must fail the call.
        QVERIFY(!MZipCompress::compressFiles(m_work.path() + QStringLiteral("/missing.zip"),
                                             {logs + QStringLiteral("no-such-file.log")}));
        // The archive's path is taken by a folder: nothing can be written there, and the folder stays.
        const QString taken = m_work.path() + QStringLiteral("/taken.zip");
        QVERIFY(QDir().mkpath(taken));
        QVERIFY(!MZipCompress::compressDir(taken, logs));
        QVERIFY(QFileInfo(taken).isDir());
        QVERIFY(!MZipCompress::compressDir(m_work.path() + QStringLiteral("/nodir.zip"),
                                           m_work.path() + QStringLiteral("/no-such-folder")));
    }
};

// No windows are involved, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestMZipCompress)
#include "tst_mzipcompress.moc"
