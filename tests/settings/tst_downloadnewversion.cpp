// The new-version download window against the local service over TLS, with the package folder in the
// test's own app-data folder: whole and resumed transfers, the answers a download can meet, the digest
// and address rules, progress, and the hand-over to the installer.
#include "AppDataLocation.h"
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Find.h"
#include "InstallationSettings.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "PeakMemory.h"
#include "RequestTestService.h"
#include "Settings/CheckUpdates.h"
#include "Settings/DownloadNewVersion.h"
#include "ShownToUser.h"
#include "StaticFiles.h"
#include "Tools/util/DbSource.h"
#include "UpdatePackage.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {
const QString kName = QStringLiteral("tessaly_2.5.0_amd64.deb");
const QString kPath = QStringLiteral("/files/tessaly_2.5.0_amd64.deb");
constexpr int kPackageBytes = 1536 * 1024; // past one flush of the window

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

qint64 sizeOf(const QString& path) { return QFileInfo::exists(path) ? QFileInfo(path).size() : -1; }

// What another program says of a file: md5sum's digest.
QString md5sum(const QString& path)
{
    QByteArray out;
    TestEnv::runProgram(QStringLiteral("md5sum"), {path}, &out);
    return QString::fromLatin1(out.left(32));
}

QStringList rangesOf(const QList<RecordedRequest>& requests)
{
    QStringList ranges;
    for (const RecordedRequest& r : requests)
        ranges << QString::fromLatin1(r.header("Range"));
    return ranges;
}
} // namespace

class TestDownloadNewVersion : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LocalService m_stranger; // its CA is trusted by nobody
    QByteArray m_package;
    QString m_md5;
    std::unique_ptr<DownloadNewVersion> m_window; // deleted, never closed: closing ends the program
    std::unique_ptr<MainWindow> m_main;
    int m_ends = 0;
    QString m_installerLog;

    LocalService& service() { return m_service.service; }
    QString url(const QString& path = kPath) { return m_service.url(path); }
    static QString folder() { return DownloadNewVersion::packageFolder(); }
    static QString finalFile() { return folder() + kName; }
    static QString partialFile() { return folder() + kName + QStringLiteral("_tmp"); }

    DownloadNewVersion* open(const QString& address, const QString& md5)
    {
        m_window.reset(new DownloadNewVersion);
        m_window->show();
        m_window->startDownload(address, QStringLiteral("2.5.0"), md5);
        return m_window.get();
    }

    // The page once the transfer (and any fresh start after a refused range) has ended.
    int settledPage()
    {
        if (!QTest::qWaitFor([this] { return m_window->currentPage() != DownloadNewVersion::Downloading; }, TestWaits::kEventMs))
            return -1;
        return m_window->currentPage();
    }

    void click(const char* name)
    {
        auto* button = Find::child<QPushButton>(m_window.get(), QLatin1String(name));
        QVERIFY(button);
        button->click();
    }

    // The digest Python's hashlib computes over the bytes the service served.
    QString pythonMd5(const QByteArray& bytes)
    {
        const QString served = TestEnv::root() + QStringLiteral("/served.bin");
        writeFile(served, bytes);
        QByteArray out;
        TestEnv::runPython({QStringLiteral("-c"),
                            QStringLiteral("import hashlib,sys; print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())"),
                            served},
                           &out);
        return QString::fromLatin1(out.trimmed());
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY2(m_stranger.start(&error), qPrintable(error));
        m_package = UpdatePackage::bytes(kPackageBytes);
        m_md5 = UpdatePackage::md5Hex(m_package);
        service().files().addFile(kPath, m_package);
        m_stranger.files().addFile(kPath, m_package);

        // The installer stand-in records its arguments and the digest of the file it got.
        m_installerLog = TestEnv::root() + QStringLiteral("/installer.log");
        const QString script = TestEnv::root() + QStringLiteral("/installer-standin");
        QVERIFY(writeFile(script, "#!/bin/sh\nfor last; do :; done\necho \"$* | $(md5sum < \"$last\" | cut -c1-32)\" >> "
                                      + m_installerLog.toUtf8() + "\n"));
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        InstallationSettings::instance()->setValue(QStringLiteral("update/installer"),
                                                   script + QStringLiteral(" --from-test {package}"));

        // The shell, for the quit that follows the installer.
        QDir().mkpath(appDataLocation());
        QVERIFY(DbSource::instance()->init(appDataLocation() + QStringLiteral("/meeting.db")));
        QVERIFY(MeetEngineStandIn::start());
        m_main = std::make_unique<MainWindow>(nullptr, nullptr, [this] { ++m_ends; });
    }

    void cleanupTestCase()
    {
        m_window.reset();
        DataCenter::instance()->mainWindow = nullptr;
        m_main.reset();
    }

    void init()
    {
        QDir(folder()).removeRecursively();
        service().clearScripts();
        service().clearRequests();
        m_stranger.clearRequests();
        QFile::remove(m_installerLog);
        m_ends = 0;
        DataCenter::instance()->mainWindow = nullptr;
    }

    void cleanup()
    {
        m_window.reset();
        // A box that asks for a choice goes only through one of its buttons.
        for (TipsWidget* box : ShownToUser::openBoxes()) {
            box->hide();
            box->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The whole package arrives under its final name, with the digest other tools compute.
    void wholePackage()
    {
        open(url(), m_md5);
        QCOMPARE(settledPage(), int(DownloadNewVersion::Downloaded));
        QCOMPARE(md5sum(finalFile()), pythonMd5(m_package));
        QCOMPARE(md5sum(finalFile()), m_md5);
        QVERIFY(!QFileInfo::exists(partialFile()));
        QCOMPARE(rangesOf(service().requests(kPath)), QStringList{QString()});
        QCOMPARE(Find::text(m_window.get(), QStringLiteral("label_lastest_2")), QStringLiteral("Tessaly新版本V2.5.0"));
    }

    // The connection drops after N bytes; the next attempt asks for the rest, in the same window
    // ("重新下载") or in a new one (the next run of the program).
    void resumeAfterDrop_data()
    {
        QTest::addColumn<qint64>("cut");
        QTest::addColumn<bool>("newWindow");
        QTest::newRow("重新下载, early cut") << qint64(1) << false;
        QTest::newRow("重新下载, past a flush") << qint64(1100000) << false;
        QTest::newRow("next run") << qint64(333333) << true;
    }

    void resumeAfterDrop()
    {
        QFETCH(qint64, cut);
        QFETCH(bool, newWindow);
        service().script(kPath, ScriptedAnswer::stream(200, m_package).cutAfter(cut));
        open(url(), m_md5);
        QCOMPARE(settledPage(), int(DownloadNewVersion::Failed));
        QCOMPARE(sizeOf(partialFile()), cut);
        QCOMPARE(readFile(partialFile()), m_package.left(int(cut)));
        QVERIFY(!QFileInfo::exists(finalFile()));

        if (newWindow)
            open(url(), m_md5);
        else
            click("restart");
        QCOMPARE(settledPage(), int(DownloadNewVersion::Downloaded));
        const QStringList expected{QString(), QStringLiteral("bytes=%1-").arg(cut)};
        QCOMPARE(rangesOf(service().requests(kPath)), expected);
        QCOMPARE(md5sum(finalFile()), m_md5);
        QVERIFY(!QFileInfo::exists(partialFile()));
    }

    // What a download can meet: the page it ends on, what stays in the package folder, and the requests.
    void answers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("answer");      // see below
        QTest::addColumn<int>("partial");     // bytes in the partial file before: -1 none; -2 the whole package
        QTest::addColumn<bool>("junk");       // the partial file holds bytes that are not the package's
        QTest::addColumn<int>("page");
        QTest::addColumn<qint64>("partialAfter"); // -1: no partial file
        QTest::addColumn<bool>("finalAfter");
        QTest::addColumn<QStringList>("ranges");  // Range headers of the requests to the package path
        const QString moved = QStringLiteral("/moved/") + kName;
        const QString down = QStringLiteral("/downgrade/") + kName;
        const QString bare = QString();
        const int ok = DownloadNewVersion::Downloaded;
        const int failed = DownloadNewVersion::Failed;
        QTest::newRow("200 ignoring the range") << kPath << 1 << 1000 << true << ok << qint64(-1) << true
                                                << QStringList{QStringLiteral("bytes=1000-")};
        QTest::newRow("416, partial as long as the package") << kPath << 0 << -2 << false << ok << qint64(-1) << true
                                                             << QStringList{QStringLiteral("bytes=%1-").arg(kPackageBytes), bare};
        QTest::newRow("416, package changed") << kPath << 2 << 5000 << false << ok << qint64(-1) << true
                                              << QStringList{QStringLiteral("bytes=5000-"), bare};
        QTest::newRow("chunked without length") << kPath << 3 << -1 << false << ok << qint64(-1) << true << QStringList{bare};
        QTest::newRow("chunked, resumed") << kPath << 4 << 7000 << false << ok << qint64(-1) << true
                                          << QStringList{QStringLiteral("bytes=7000-")};
        QTest::newRow("404 with a body") << kPath << 5 << 1000 << false << failed << qint64(1000) << false
                                         << QStringList{QStringLiteral("bytes=1000-")};
        QTest::newRow("206 from another byte") << kPath << 6 << 1000 << false << failed << qint64(1000) << false
                                               << QStringList{QStringLiteral("bytes=1000-")};
        QTest::newRow("redirect to https") << moved << 0 << 1000 << false << ok << qint64(-1) << true
                                           << QStringList{QStringLiteral("bytes=1000-")};
        QTest::newRow("redirect to http") << down << 0 << -1 << false << failed << qint64(0) << false << QStringList{};
        QTest::newRow("certificate of an unknown CA") << QStringLiteral("stranger") << 0 << 1000 << false << failed
                                                      << qint64(1000) << false << QStringList{};
    }

    void answers()
    {
        QFETCH(QString, path);
        QFETCH(int, answer);
        QFETCH(int, partial);
        QFETCH(bool, junk);
        QFETCH(int, page);
        QFETCH(qint64, partialAfter);
        QFETCH(bool, finalAfter);
        QFETCH(QStringList, ranges);

        service().files().addRedirect(QStringLiteral("/moved/") + kName, kPath.toUtf8());
        service().files().addRedirect(QStringLiteral("/downgrade/") + kName,
                                      QStringLiteral("http://127.0.0.1:%1%2").arg(service().port()).arg(kPath).toUtf8());
        QVERIFY(QDir().mkpath(folder()));
        const QByteArray before = partial == -2 ? m_package : junk ? QByteArray(partial, 'x') : m_package.left(qMax(0, partial));
        if (partial != -1)
            QVERIFY(writeFile(partialFile(), before));

        switch (answer) {
        case 1: // the range ignored: the whole package with 200
            service().script(kPath, ScriptedAnswer::stream(200, m_package));
            break;
        case 2: // the package changed and is shorter now than the partial file
            service().script(kPath, ScriptedAnswer::stream(416, QByteArray(), "text/plain").withHeader("Content-Range", "bytes */4000"));
            break;
        case 3:
            service().script(kPath, ScriptedAnswer::stream(200, m_package).withoutLength());
            break;
        case 4:
            service().script(kPath, ScriptedAnswer::stream(206, m_package.mid(partial)).withoutLength().withHeader(
                                        "Content-Range", QStringLiteral("bytes %1-%2/%3").arg(partial).arg(kPackageBytes - 1).arg(kPackageBytes).toLatin1()));
            break;
        case 5:
            service().script(kPath, ScriptedAnswer::stream(404, "<html><body><h1>404 Not Found</h1></body></html>", "text/html"));
            break;
        case 6: // a partial answer that does not continue the file
            service().script(kPath, ScriptedAnswer::stream(206, m_package.mid(10)).withHeader(
                                        "Content-Range", QStringLiteral("bytes 10-%1/%2").arg(kPackageBytes - 1).arg(kPackageBytes).toLatin1()));
            break;
        default:
            break;
        }

        const QString address = path == QLatin1String("stranger") ? m_stranger.baseUrl() + kPath : url(path);
        open(address, m_md5);
        QCOMPARE(settledPage(), page);
        QCOMPARE(sizeOf(partialFile()), partialAfter);
        if (partialAfter > 0)
            QCOMPARE(readFile(partialFile()), before.left(int(partialAfter)));
        QCOMPARE(QFileInfo::exists(finalFile()), finalAfter);
        if (finalAfter)
            QCOMPARE(md5sum(finalFile()), m_md5);
        QCOMPARE(rangesOf(service().requests(kPath)), ranges);
        QCOMPARE(m_stranger.requestCount(), 0); // the handshake failed before any request
        // Nothing but the package (or its part) lies in the folder.
        QVERIFY(QDir(folder()).entryList(QDir::Files).size() <= 1);
    }

    // A final file from an earlier run: kept when its digest matches, fetched again when not.
    void earlierFinalFile_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("right digest") << true;
        QTest::newRow("wrong digest") << false;
    }

    void earlierFinalFile()
    {
        QFETCH(bool, right);
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(writeFile(finalFile(), right ? m_package : m_package.left(1000)));
        open(url(), m_md5);
        if (right) {
            QCOMPARE(m_window->currentPage(), int(DownloadNewVersion::Downloaded));
            QCOMPARE(service().requestCount(kPath), 0);
            return;
        }
        QCOMPARE(m_window->currentPage(), int(DownloadNewVersion::Downloading));
        QCOMPARE(settledPage(), int(DownloadNewVersion::Downloaded));
        QCOMPARE(rangesOf(service().requests(kPath)), QStringList{QString()});
        QCOMPARE(md5sum(finalFile()), m_md5);
    }

    // The expected digest: one that is no digest fetches nothing; a wrong one leaves no package and
    // nothing to install; upper case is the same digest.
    void expectedDigest_data()
    {
        QTest::addColumn<QString>("md5");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("requests");
        const QString right = UpdatePackage::md5Hex(UpdatePackage::bytes(kPackageBytes));
        QString wrong = right;
        wrong[0] = wrong[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        QTest::newRow("upper case") << right.toUpper() << int(DownloadNewVersion::Downloaded) << 1;
        QTest::newRow("wrong digest") << wrong << int(DownloadNewVersion::Failed) << 1;
        QTest::newRow("31 digits") << right.left(31) << int(DownloadNewVersion::Failed) << 0;
        QTest::newRow("not hexadecimal") << right.left(31) + QLatin1Char('g') << int(DownloadNewVersion::Failed) << 0;
        QTest::newRow("empty") << QString() << int(DownloadNewVersion::Failed) << 0;
    }

    void expectedDigest()
    {
        QFETCH(QString, md5);
        QFETCH(int, page);
        QFETCH(int, requests);
        open(url(), md5);
        QCOMPARE(settledPage(), page);
        QCOMPARE(service().requestCount(kPath), requests);
        if (page == DownloadNewVersion::Downloaded)
            return;
        QVERIFY(!QFileInfo::exists(finalFile()));
        // Even a click on the hidden install button starts nothing.
        click("install");
        QCOMPARE(m_window->currentPage(), int(DownloadNewVersion::Failed));
        QVERIFY(!QFileInfo::exists(m_installerLog));
    }

    // "开始安装": the stand-in gets the package's absolute path once and the program quits; an installer
    // that cannot start leaves the window with its message; a package changed since its check is not
    // handed on.
    void install_data()
    {
        QTest::addColumn<QString>("installer"); // empty: the test's stand-in
        QTest::addColumn<bool>("tamper");
        QTest::addColumn<int>("starts"); // runs of the stand-in
        QTest::addColumn<int>("ends");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("box");
        QTest::newRow("stand-in runs") << QString() << false << 1 << 1 << int(DownloadNewVersion::Downloaded) << QString();
        QTest::newRow("installer cannot start") << QStringLiteral("/nonexistent/installer {package}") << false << 0 << 0
                                                << int(DownloadNewVersion::Downloaded) << QStringLiteral("安装程序未能启动");
        QTest::newRow("no installer command") << QStringLiteral("   ") << false << 0 << 0 << int(DownloadNewVersion::Downloaded)
                                              << QStringLiteral("安装程序未能启动");
        QTest::newRow("package changed after its check") << QString() << true << 0 << 0 << int(DownloadNewVersion::Failed)
                                                         << QString();
    }

    void install()
    {
        QFETCH(QString, installer);
        QFETCH(bool, tamper);
        QFETCH(int, starts);
        QFETCH(int, ends);
        QFETCH(int, page);
        QFETCH(QString, box);
        InstallationSettings* settings = InstallationSettings::instance();
        const QString standIn = settings->value(QStringLiteral("update/installer"));
        if (!installer.isEmpty())
            settings->setValue(QStringLiteral("update/installer"), installer);
        DataCenter::instance()->mainWindow = m_main.get();

        open(url(), m_md5);
        QCOMPARE(settledPage(), int(DownloadNewVersion::Downloaded));
        if (tamper) {
            QFile f(finalFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(100);
            f.write("x");
        }
        click("install");
        settings->setValue(QStringLiteral("update/installer"), standIn);
        if (starts == 0)
            QVERIFY(!QFileInfo::exists(m_installerLog));
        if (installer.startsWith(QLatin1String("/nonexistent/")))
            QVERIFY(AppLog::count(QStringLiteral("the installer did not start: /nonexistent/installer")) > 0);
        QCOMPARE(m_ends, ends);
        QCOMPARE(m_window->currentPage(), page);
        QCOMPARE(ShownToUser::openBoxTitle(), box.isEmpty() ? QString() : box);
        if (tamper)
            QVERIFY(!QFileInfo::exists(finalFile()));
        if (installer.isEmpty() && !tamper) {
            const QString absolute = QFileInfo(finalFile()).absoluteFilePath();
            // The stand-in ran once and got the package itself: its arguments and the digest of what it read.
            const QByteArray expected = "--from-test " + absolute.toUtf8() + " | " + m_md5.toLatin1() + '\n';
            QTRY_COMPARE(readFile(m_installerLog), expected);
        }
    }

    // The file name is the name part of the decoded last segment; addresses Qt could read otherwise,
    // or that name no file, fetch nothing.
    void addresses_data()
    {
        QTest::addColumn<QString>("address"); // "%1": the service's origin
        QTest::addColumn<QString>("served");  // the path the service sees
        QTest::addColumn<QString>("name");    // empty: the failed page, no request
        QTest::newRow("percent-encoded segment") << "%1/files/tessaly%202.5.0%2Bfix.deb" << "/files/tessaly 2.5.0+fix.deb"
                                                 << "tessaly 2.5.0+fix.deb";
        QTest::newRow("query ignored") << "%1/files/tessaly_2.5.0_amd64.deb?token=abc&x=/y" << kPath << kName;
        QTest::newRow("fragment ignored") << "%1/files/tessaly_2.5.0_amd64.deb#part" << kPath << kName;
        QTest::newRow("encoded slashes") << "%1/files/..%2F..%2Fevil.deb" << "/files/../../evil.deb" << "evil.deb";
        QTest::newRow("encoded backslashes") << "%1/files/..%5C..%5Cevil.deb" << "/files/..\\..\\evil.deb" << "evil.deb";
        QTest::newRow("dot dot") << "%1/files/..%2F.." << "" << "";
        QTest::newRow("no name") << "%1/files/" << "" << "";
        QTest::newRow("file scheme") << "file:///etc/passwd" << "" << "";
        QTest::newRow("qrc scheme") << "qrc:/res/logo/128.png" << "" << "";
        QTest::newRow("data scheme") << "data:application/octet-stream;base64,AAAA" << "" << "";
        QTest::newRow("empty address") << "" << "" << "";
    }

    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, served);
        QFETCH(QString, name);
        if (!served.isEmpty())
            service().files().addFile(served, m_package);
        open(address.contains(QLatin1String("%1")) ? address.arg(service().baseUrl()) : address, m_md5);
        const int page = settledPage();
        if (!served.isEmpty())
            service().files().remove(served);
        if (name.isEmpty()) {
            QCOMPARE(page, int(DownloadNewVersion::Failed));
            QCOMPARE(service().requestCount(), 0);
            QVERIFY(!QDir(folder()).exists() || QDir(folder()).isEmpty());
        } else {
            QCOMPARE(page, int(DownloadNewVersion::Downloaded));
            QCOMPARE(md5sum(folder() + name), m_md5);
            QCOMPARE(service().requests().last().path, served);
        }
        // Nothing named like the package anywhere but in the package folder.
        QDirIterator it(TestEnv::root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".deb")) || path.endsWith(QLatin1String(".deb_tmp")))
                QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder()).absolutePath());
        }
    }

    // After a partial file of N bytes a reply's own figures count from N: (N + received) · 100 / (N + total),
    // never above 100; without a length the bar is busy.
    void progress_data()
    {
        QTest::addColumn<int>("partial");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("busy");
        QTest::newRow("no partial file") << 0 << qint64(50) << qint64(100) << "50%" << false;
        QTest::newRow("N = 1") << 1 << qint64(50) << qint64(100) << QStringLiteral("%1%").arg((1 + 50) * 100 / (1 + 100)) << false;
        QTest::newRow("N = 100") << 100 << qint64(50) << qint64(100) << "75%" << false;
        QTest::newRow("N = 999900") << 999900 << qint64(50) << qint64(100) << "99%" << false;
        QTest::newRow("more than the total") << 100 << qint64(150) << qint64(100) << "100%" << false;
        QTest::newRow("no length") << 1 << qint64(50) << qint64(-1) << QString() << true;
    }

    void progress()
    {
        QFETCH(int, partial);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, shown);
        QFETCH(bool, busy);
        QVERIFY(QDir().mkpath(folder()));
        if (partial > 0)
            QVERIFY(writeFile(partialFile(), m_package.left(partial)));
        // A slow answer that keeps the transfer open while the figures are handed in.
        const QByteArray rest = m_package.mid(partial);
        ScriptedAnswer slow = ScriptedAnswer::stream(partial > 0 ? 206 : 200, rest).paced(1024, 5000);
        if (partial > 0)
            slow = slow.withHeader("Content-Range", QStringLiteral("bytes %1-%2/%3").arg(partial).arg(kPackageBytes - 1).arg(kPackageBytes).toLatin1());
        service().script(kPath, slow);
        open(url(), m_md5);
        QTRY_VERIFY(sizeOf(partialFile()) > partial); // the first piece is in: the answer counts
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "onDownloadProgress", Q_ARG(qint64, received), Q_ARG(qint64, total)));
        auto* bar = Find::child<QProgressBar>(m_window.get(), QStringLiteral("progressBar"));
        QCOMPARE(bar->maximum() == 0, busy);
        if (!busy) {
            QCOMPARE(Find::text(m_window.get(), QStringLiteral("progressValue")), shown);
            QCOMPARE(QString::number(bar->value()) + QLatin1Char('%'), shown);
        }
    }

    // The update offer that reaches the window: shown unless up to date, ignored or quiet and optional;
    // "更新" opens the one download window, which fetches the offered package.
    void offerOpensDownload_data()
    {
        QTest::addColumn<int>("appCode");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("ignored"); // the stored ignored version
        QTest::addColumn<bool>("offered");
        QTest::newRow("optional") << 1 << false << QString() << true;
        QTest::newRow("optional, quiet") << 1 << true << QString() << false;
        QTest::newRow("optional, version ignored") << 1 << false << QStringLiteral("2.5.0") << false;
        QTest::newRow("optional, other version ignored") << 1 << false << QStringLiteral("2.4.9") << true;
        QTest::newRow("forced, quiet") << 0 << true << QStringLiteral("2.5.0") << true;
        QTest::newRow("up to date") << 2 << false << QString() << false;
    }

    void offerOpensDownload()
    {
        QFETCH(int, appCode);
        QFETCH(bool, quiet);
        QFETCH(QString, ignored);
        QFETCH(bool, offered);
        DataCenter* center = DataCenter::instance();
        center->mainWindow = m_main.get();
        center->serverInfo.optionalUpdateIgnored = false;
        ConfigFile::instance()->setValue(QStringLiteral("General/ignore_option_upadteapp"), ignored);
        const QJsonObject answer{{QStringLiteral("version"), QStringLiteral("2.5.0")},
                                 {QStringLiteral("versionDescription"), QStringLiteral("修复了若干问题")},
                                 {QStringLiteral("url"), url()},
                                 {QStringLiteral("appCode"), appCode},
                                 {QStringLiteral("md5"), m_md5.toUpper()}};
        CheckUpdates::check(answer, quiet);
        CheckUpdates* dialog = CheckUpdates::instance();
        QCOMPARE(dialog->isVisible(), offered);
        if (!offered)
            return;
        QCOMPARE(Find::text(dialog, QStringLiteral("label_version")), QStringLiteral("发现新版本 V2.5.0"));
        auto* update = Find::child<QPushButton>(dialog, QStringLiteral("pushButton_update"));
        QVERIFY(update);
        QCOMPARE(update->text(), QStringLiteral("更新"));
        QTest::mouseClick(update, Qt::LeftButton);
        QTRY_VERIFY(center->downloadWindow);
        QPointer<DownloadNewVersion> window = center->downloadWindow;
        QVERIFY(window->isVisible());
        QVERIFY(center->updateRunning);
        QTRY_COMPARE(service().requestCount(kPath), 1);
        QTRY_VERIFY(window->currentPage() != DownloadNewVersion::Downloading);
        // A second "更新" shows the same window; nothing starts again.
        dialog->showUpdate(answer);
        QTest::mouseClick(update, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(center->downloadWindow, window);
        QVERIFY(window->isVisible());
        QCOMPARE(service().requestCount(kPath), 1);
        delete window;
        QVERIFY(!center->downloadWindow);
        center->updateRunning = false;
        center->forcedUpdate = false;
    }

    // A writer held up (its thread busy elsewhere for a while, as on a loaded machine) makes the transfer
    // wait rather than the package pile up in memory as it arrives.
    void heldUpWriterKeepsMemoryBounded()
    {
        if (!PeakMemory::measurable())
            QSKIP("the sanitizer's quarantine keeps freed memory resident");
        constexpr int kBigBytes = 48 * 1024 * 1024;
        const QString bigPath = QStringLiteral("/files/big/") + kName;
        const QByteArray big = UpdatePackage::bytes(kBigBytes);
        service().files().addFile(bigPath, big);
        const QString md5 = UpdatePackage::md5Hex(big);

        const qint64 start = PeakMemory::reset();
        QVERIFY(start > 0);
        auto heldUp = std::make_unique<PeakMemory::HeldUpThread>();
        open(url(bigPath), md5);
        const int page = settledPage();
        heldUp.reset();
        const qint64 growthKiB = PeakMemory::growthKiB(start);
        QCOMPARE(page, int(DownloadNewVersion::Downloaded));
        QCOMPARE(md5sum(finalFile()), md5);
        QVERIFY2(growthKiB < kBigBytes / 2 / 1024, qPrintable(QStringLiteral("peak RSS growth %1 KiB").arg(growthKiB)));
    }

    // A slow transfer reaches the disk as it comes: the partial file grows before the end.
    void slowDownloadGrowsOnDisk()
    {
        service().script(kPath, ScriptedAnswer::stream(200, m_package).paced(64 * 1024, 150));
        open(url(), m_md5);
        QTRY_VERIFY(sizeOf(partialFile()) >= 64 * 1024);
        QCOMPARE(m_window->currentPage(), int(DownloadNewVersion::Downloading));
        QVERIFY(sizeOf(partialFile()) < kPackageBytes);
        QCOMPARE(settledPage(), int(DownloadNewVersion::Downloaded));
        QCOMPARE(md5sum(finalFile()), m_md5);
    }
};

QTEST_MAIN(TestDownloadNewVersion)
#include "tst_downloadnewversion.moc"
