/*
 * Tests how the installation settings are read and which installation.ini is chosen. The first
 * tests use the settings object inside this process, lookupOrder passes candidate paths straight
 * to InstallationLookup::choose, and lookupBesideProgram starts a copy of this executable as a
 * child. The child recognises a special argument in main, prints the path and marker it found, and
 * exits, and the parent compares those two lines. Marker values tell which of several files was
 * really read.
 */
#include "InstallationLookup.h"
#include "InstallationSettings.h"
#include "TestEnv.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
// The parent passes this as the child's first argument, and main compares it before doing anything
// else.
const char* const kPrintInstallation = "--print-installation";

// The child's side: the first reader, before any application object exists, as early start-up reads it.
int printInstallation()
{
    auto* s = InstallationSettings::instance();
    // The parent reads these by position, path first and marker second, so the order and the line
    // breaks are part of the agreement between the two processes.
    printf("%s\n%s\n", qPrintable(s->path()), qPrintable(s->value(QStringLiteral("test/marker"), QStringLiteral("<none>"))));
    return 0;
}

// Writes an installation.ini whose test/marker value identifies it. The folder must already exist;
// the result is false when the file cannot be opened or nothing is written.
bool writeMarker(const QString& folder, const QByteArray& marker)
{
    QFile file(folder + QStringLiteral("/installation.ini"));
    return file.open(QIODevice::WriteOnly) && file.write("[test]\nmarker=" + marker + "\n") > 0;
}
} // namespace

class TestInstallationSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void readsValuesAndHex()
    {
        TestEnv::writeInstallation({{QStringLiteral("service/base_url"), QStringLiteral("https://127.0.0.1:9")},
                                    {QStringLiteral("x/odd"), QStringLiteral("abc")},
                                    {QStringLiteral("x/nothex"), QStringLiteral("zz")}});
        auto* s = InstallationSettings::instance();
        QCOMPARE(s->value(QStringLiteral("service/base_url")), QStringLiteral("https://127.0.0.1:9"));
        // The map above does not set log/key or log/iv; writeInstallation supplies them. Sizes are
        // in decoded bytes, so a 32-byte key is 64 hex digits in the file.
        QCOMPARE(s->hexValue(QStringLiteral("log/key")).size(), 32);
        QCOMPARE(s->hexValue(QStringLiteral("log/iv")).size(), 12);
        // Hex text must decode as a whole: "abc" has an odd number of digits and "zz" has none
        // that are valid, and both give an empty result instead of partial bytes.
        QVERIFY(s->hexValue(QStringLiteral("x/odd")).isEmpty());
        QVERIFY(s->hexValue(QStringLiteral("x/nothex")).isEmpty());
        QCOMPARE(s->value(QStringLiteral("missing/key"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    }

    void missingFileGivesDefaults()
    {
        auto* s = InstallationSettings::instance();
        // A failed load must also leave no values from the file read before, which is why log/key
        // is expected to be gone afterwards.
        QVERIFY(!s->load(TestEnv::root() + QStringLiteral("/no-such.ini")));
        QVERIFY(!s->contains(QStringLiteral("log/key")));
        QCOMPARE(s->value(QStringLiteral("log/key"), QStringLiteral("d")), QStringLiteral("d"));
        // The settings object is shared by the whole process, so a usable installation is put back
        // for the tests that follow.
        TestEnv::writeInstallation();
    }

    // The order of the places: the file the environment names (even one that is missing), the system's
    // file when it is a readable file, the one beside the program. Real files in a folder of the test's.
    void lookupOrder_data()
    {
        QTest::addColumn<bool>("named");        // the environment names a file
        QTest::addColumn<bool>("namedExists");
        QTest::addColumn<QString>("system");    // "file", "missing", "folder" (a folder of that name), "" (none)
        QTest::addColumn<bool>("programFolder"); // the program's folder is known
        QTest::addColumn<QString>("chosen");    // "named", "system", "beside", "" (none)
        QTest::newRow("named beats the system's") << true << true << "file" << true << "named";
        QTest::newRow("named and missing still wins") << true << false << "file" << true << "named";
        QTest::newRow("system's beats beside") << false << false << "file" << true << "system";
        QTest::newRow("system's missing: beside") << false << false << "missing" << true << "beside";
        QTest::newRow("system's a folder: beside") << false << false << "folder" << true << "beside";
        QTest::newRow("no system place: beside") << false << false << "" << true << "beside";
        QTest::newRow("system's without a program folder") << false << false << "file" << false << "system";
        // An empty "chosen" is no key of the places map, so the expected path is an empty string.
        QTest::newRow("nothing at all") << false << false << "missing" << false << "";
    }
    void lookupOrder()
    {
        QFETCH(bool, named);
        QFETCH(bool, namedExists);
        QFETCH(QString, system);
        QFETCH(bool, programFolder);
        QFETCH(QString, chosen);
        QTemporaryDir root;
        QDir(root.path()).mkpath(QStringLiteral("etc/tessaly"));
        QDir(root.path()).mkpath(QStringLiteral("program"));
        QDir(root.path()).mkpath(QStringLiteral("named"));
        const QString namedFile = root.filePath(QStringLiteral("named/installation.ini"));
        const QString systemFile = root.filePath(QStringLiteral("etc/tessaly/installation.ini"));
        const QString folder = root.filePath(QStringLiteral("program"));
        // The file beside the program exists in each row, even where the program's folder is not
        // passed on, so that row shows that choose does not find it by itself.
        QVERIFY(writeMarker(folder, "beside"));
        if (namedExists)
            QVERIFY(writeMarker(root.filePath(QStringLiteral("named")), "named"));
        // For "missing" nothing is created, yet the path is still passed to choose; for an empty
        // text no path is passed at all.
        if (system == QLatin1String("file"))
            QVERIFY(writeMarker(root.filePath(QStringLiteral("etc/tessaly")), "system"));
        else if (system == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(systemFile));
        const QHash<QString, QString> places{{QStringLiteral("named"), namedFile},
                                             {QStringLiteral("system"), systemFile},
                                             {QStringLiteral("beside"), folder + QStringLiteral("/installation.ini")}};
        // An empty argument stands for a place that is not known, in the order environment,
        // system, program folder.
        QCOMPARE(InstallationLookup::choose(named ? namedFile : QString(), system.isEmpty() ? QString() : systemFile,
                                            programFolder ? folder : QString()),
                 places.value(chosen));
    }

    // A program started from a folder that holds someone's "installation.ini" reads the one beside the
    // program (or the one the environment names), never the planted one; a real child process each time.
    void lookupBesideProgram_data()
    {
        QTest::addColumn<bool>("fileBesideProgram");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("marker");
        QTest::newRow("beside the program") << true << false << "beside";
        QTest::newRow("none beside the program") << false << false << "<none>";
        QTest::newRow("named by the environment") << true << true << "named";
    }
    void lookupBesideProgram()
    {
        QFETCH(bool, fileBesideProgram);
        QFETCH(bool, named);
        QFETCH(QString, marker);
        // Such a file would be chosen before the one beside the copy and spoil the expected paths.
        // The row with the environment variable set is not affected, because that place comes
        // first.
        if (!named && QFileInfo::exists(InstallationSettings::systemPath()))
            QSKIP("this machine has a system installation file, which the program reads before the one beside it");
        // The planted and named files exist in each row, so a lookup that wrongly used the working
        // directory would show up as the marker "planted".
        QTemporaryDir current, programDir, namedDir;
        QVERIFY(writeMarker(current.path(), "planted"));
        QVERIFY(writeMarker(namedDir.path(), "named"));
        // A copy of this program in a folder of its own, so that what lies beside it is the test's choice.
        const QString program = programDir.filePath(QStringLiteral("tst_installationsettings"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        if (fileBesideProgram)
            QVERIFY(writeMarker(programDir.path(), "beside"));

        QProcess child;
        child.setWorkingDirectory(current.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits this process's environment, where the variable may be set; left in,
        // it would decide the lookup in the rows meant to go without it.
        env.remove(QStringLiteral("TESSALY_INSTALLATION"));
        if (named)
            env.insert(QStringLiteral("TESSALY_INSTALLATION"), namedDir.filePath(QStringLiteral("installation.ini")));
        child.setProcessEnvironment(env);
        child.start(program, {QString::fromLatin1(kPrintInstallation)});
        // Also false when the child could not be started, so the checks below only see a process
        // that really ran.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), (named ? namedDir.path() : programDir.path()) + QStringLiteral("/installation.ini"));
        QCOMPARE(lines.value(1), marker);
    }
};

int main(int argc, char** argv)
{
    // This has to stay ahead of the QCoreApplication below, since the child must do its lookup
    // with no application object in existence.
    if (argc > 1 && qstrcmp(argv[1], kPrintInstallation) == 0)
        return printInstallation();
    QCoreApplication app(argc, argv);
    TestInstallationSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_installationsettings.moc"
