// Under the usual umask (022), every folder and file the program makes in its own folders (the data folder
// with its vendor folder, the vendor's settings folder that holds the launch address) is the user's alone,
// whichever part makes it first: from a fresh start (the start-up's steps as the program runs them),
// through a login (settings file, login record, launch address) and an update download (the package
// folder and file). Folders an earlier version left open to others are narrowed at the next start.
// Modes are read with stat(2).
#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "Main/MainUtils.h"
#include "Settings/DownloadNewVersion.h"
#include "StaticFiles.h"
#include "TestEnv.h"
#include "TestWaits.h"
#include "Tools/util/DbSource.h"
#include "UpdatePackage.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <sys/stat.h>

namespace {
const QString kPackagePath = QStringLiteral("/files/tessaly_2.5.0_amd64.deb");

QString vendorDataFolder() { return QFileInfo(appDataLocation()).path(); }
QString vendorConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Norvane");
}

int modeOf(const QString& path)
{
    struct stat st{};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// "<mode> <path>" of every entry in and under `folders` (the folders included) that group or others may use.
QStringList openToOthers(const QStringList& folders)
{
    QStringList open;
    for (const QString& folder : folders) {
        QStringList paths{folder};
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString& path : paths) {
            const int mode = modeOf(path);
            if (!QFileInfo(path).isSymLink() && (mode < 0 || (mode & 077)))
                open << QStringLiteral("%1 %2").arg(mode, 0, 8).arg(path);
        }
    }
    return open;
}
}

class TestUserFolders : public QObject
{
    Q_OBJECT

    LoggedInFixture m_fixture;

private slots:
    void initTestCase()
    {
        umask(022); // the usual one: without care every file would be 0644 and every folder 0755
        TestEnv::prepare();
    }

    void cleanupTestCase() { m_fixture.stop(); }

    void freshStartLoginAndUpdate()
    {
        QVERIFY(!QFileInfo::exists(vendorDataFolder()));
        // The start-up's steps on files, in the program's order.
        prepareDataFolders();
        initConfigFile();
        initLogChannels();
        QVERIFY(DbSource::instance()->init(appDataLocation() + QStringLiteral("/meeting.db")));

        // The main window asks for the launch address; a login stores the record in the settings file.
        QString error;
        QVERIFY2(m_fixture.start(&error), qPrintable(error));
        initConfigFile(); // the fixture's session loaded a settings file of its own
        m_fixture.logIn();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(vendorConfigFolder() + QStringLiteral("/Tessaly.conf")), TestWaits::kEventMs);
        QVERIFY(!ConfigFile::instance()->value(QStringLiteral("General/login_info")).isEmpty());
        QVERIFY(QFileInfo::exists(appDataLocation() + QStringLiteral("/Tessaly.ini")));

        // An update downloaded into the package folder.
        const QByteArray package = UpdatePackage::bytes(256 * 1024);
        m_fixture.service.service.files().addFile(kPackagePath, package);
        DownloadNewVersion window;
        window.show();
        window.startDownload(m_fixture.service.url(kPackagePath), QStringLiteral("2.5.0"), UpdatePackage::md5Hex(package));
        QTRY_COMPARE_WITH_TIMEOUT(window.currentPage(), int(DownloadNewVersion::Downloaded), TestWaits::kEventMs);
        QVERIFY(QFileInfo::exists(DownloadNewVersion::packageFolder() + QStringLiteral("tessaly_2.5.0_amd64.deb")));

        QCOMPARE(openToOthers({vendorDataFolder(), vendorConfigFolder()}), QStringList());
    }

    // Folders that an earlier version (or a part that made them first) left at 0755 are 0700 after the
    // next start's first step.
    void openFoldersNarrowedAtStart()
    {
        const QStringList folders{vendorDataFolder(), appDataLocation(), appDataLocation() + QStringLiteral("/crashes"),
                                  appDataLocation() + QStringLiteral("/tslog/qvmSDKLog"), vendorConfigFolder()};
        for (const QString& folder : folders) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        }
        prepareDataFolders();
        for (const QString& folder : folders)
            QCOMPARE(QString::number(modeOf(folder), 8), QStringLiteral("700"));
    }
};

QTEST_MAIN(TestUserFolders)
#include "tst_userfolders.moc"
