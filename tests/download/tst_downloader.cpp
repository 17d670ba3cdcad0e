/*
 * Runs Downloader against a local HTTPS service and judges it by what the user gets: toasts, bytes
 * on disk, names offered in the save dialog, and log lines. initTestCase() starts the service once
 * and registers its files, redirects and handlers. Each test then builds its own Downloader,
 * replaces the save dialog with canned answers, starts a download and usually waits for the
 * toasts. Toasts are top-level widgets that can outlast a test, so init() deletes them beforehand.
 * The trusted CA is an installation setting shared by the tests, so whoever changes it has to put
 * it back.
 */
#include "Tools/net/Downloader.h"
#include "AppLog.h"
#include "LocalService.h"
#include "PeakMemory.h"
#include "StaticFiles.h"
#include "TestEnv.h"
#include "Tools/widgets/TipsDlg.h"
#include "translation/LanguageSetup.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>
#include <QThread>
#include <QTimer>
#include <QTranslator>

// The downloader against the local HTTPS service, trusting its test CA through the installation setting.
class TestDownloader : public QObject
{
    Q_OBJECT
private:
    // Its request counts run on through all tests, so a test reads the count beforehand and
    // compares against that.
    LocalService m_service;
    // Created once and not emptied between tests, which is why targets have names of their own or
    // are removed first.
    QString m_dir;
    QStringList m_offered; // what the save dialog was offered

    QUrl url(const QString& path) const { return QUrl(m_service.baseUrl() + path); }

    // A downloader whose save dialog answers the given paths in turn.
    void answerDialog(Downloader& downloader, QStringList paths)
    {
        // The lambda owns a copy of the paths and uses up one per dialog, hence mutable: with
        // {slow, fast} the first download gets slow and the second fast. Once the list is empty it
        // returns an empty path, which counts as cancelling.
        downloader.setSaveDialog([this, paths](const QString& caption, const QString& suggested) mutable {
            Q_UNUSED(caption);
            m_offered.append(suggested);
            return paths.isEmpty() ? QString() : paths.takeFirst();
        });
    }

    // Texts of the toasts that exist right now. Qt promises no order for top-level widgets, so
    // with several toasts only their number and equal texts can be compared.
    static QStringList toasts()
    {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* toast = qobject_cast<TipsDlg*>(w))
                texts.append(toast->text());
        }
        return texts;
    }

    // Deletes instead of closing, so that a following toasts() no longer finds them.
    static void closeToasts()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TipsDlg*>(w))
                delete w;
        }
    }

    // The marker keeps a file that cannot be opened apart from one that is empty.
    static QByteArray content(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static QByteArray bytes(char c, int n) { return QByteArray(n, c); }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        // Has to follow start(): Downloader accepts the service's certificate only through this CA
        // file.
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.caFile()}});
        m_service.files().addFile(QStringLiteral("/files/report.pdf"), bytes('r', 300000), "application/pdf");
        m_service.files().addFile(QStringLiteral("/files/a.bin"), bytes('a', 1000));
        m_service.files().addRedirect(QStringLiteral("/old/report.pdf"), "/files/report.pdf");
        // Redirects from https to plain http on the same port; failures() checks that it is not
        // followed.
        m_service.files().addRedirect(QStringLiteral("/downgrade"),
                                      QStringLiteral("http://127.0.0.1:%1/files/a.bin").arg(m_service.port()).toUtf8());
        // The 600 ms delay is the gap in which twoAtOnce() starts its second download.
        m_service.setHandler(QStringLiteral("GET"), QStringLiteral("/slow.bin"), [](const RecordedRequest&) {
            return ScriptedAnswer::status(200, QByteArray(5000, 's'), "application/octet-stream").delayed(600);
        });
        m_service.setHandler(QStringLiteral("GET"), QStringLiteral("/empty"), [](const RecordedRequest&) {
            return ScriptedAnswer::status(204, QByteArray(), "text/plain");
        });
        m_dir = TestEnv::root() + QStringLiteral("/downloads");
        QDir().mkpath(m_dir);
    }

    void init()
    {
        closeToasts();
        m_offered.clear();
    }

    void plainFile()
    {
        Downloader downloader;
        const QString target = m_dir + QStringLiteral("/report.pdf");
        {
            // The old content is longer than the new, 400000 against 300000 bytes, so overwriting
            // without truncating would leave 100000 x bytes at the end.
            QFile old(target); // an existing file is replaced whole
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(bytes('x', 400000));
        }
        answerDialog(downloader, {target});
        downloader.startDownload(url(QStringLiteral("/files/report.pdf")), QStringLiteral("report.pdf"));
        QTRY_COMPARE(toasts(), QStringList{QStringLiteral("下载成功完成")});
        QCOMPARE(content(target), bytes('r', 300000));
        QCOMPARE(m_offered, QStringList{QStringLiteral("report.pdf")});
        QCOMPARE(downloader.targetPath(), target);
        QVERIFY(AppLog::count(QStringLiteral("Download url:") + url(QStringLiteral("/files/report.pdf")).toString()) >= 1);
        QVERIFY(AppLog::count(QStringLiteral("Download progress: 100%%")) >= 1);
    }

    void followsRedirectWithinHttps()
    {
        Downloader downloader;
        const QString target = m_dir + QStringLiteral("/moved.pdf");
        answerDialog(downloader, {target});
        downloader.startDownload(url(QStringLiteral("/old/report.pdf")), QStringLiteral("moved.pdf"));
        QTRY_COMPARE(toasts(), QStringList{QStringLiteral("下载成功完成")});
        QCOMPARE(content(target), bytes('r', 300000));
    }

    // 203 is Qt's ContentNotFoundError, not an HTTP status. The redirect row pins no code, only
    // that an error is logged. A 204 is a success in HTTP terms but brings no file, so it has to
    // end as a failure too.
    void failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logged");
        QTest::newRow("404") << "/files/none.bin" << "Downloader::onError->203";
        QTest::newRow("redirect down to http") << "/downgrade" << "Downloader::onError->";
        QTest::newRow("204 without body") << "/empty" << "Downloader::onError->HTTP 204";
    }
    void failures()
    {
        QFETCH(QString, path);
        QFETCH(QString, logged);
        Downloader downloader;
        const QString target = m_dir + QStringLiteral("/failed.bin");
        // The rows share one target, so a leftover from an earlier row would spoil the check that
        // no file is created.
        QFile::remove(target);
        // The log keeps growing, and the bare prefix of the redirect row also matches the line
        // from the 404 row, so only an increase counts.
        const int before = AppLog::count(logged);
        const int plainRequests = m_service.requestCount(QStringLiteral("/files/a.bin"));
        answerDialog(downloader, {target});
        downloader.startDownload(url(path), QStringLiteral("failed.bin"));
        QTRY_COMPARE(toasts(), QStringList{QStringLiteral("下载失败")});
        QVERIFY(!QFile::exists(target));
        QVERIFY(AppLog::count(logged) > before);
        // An unchanged count shows that the file behind the http redirect was not fetched.
        QCOMPARE(m_service.requestCount(QStringLiteral("/files/a.bin")), plainRequests);
    }

    // Verification stays on: without the test CA the service's certificate is refused.
    void untrustedServerRefused()
    {
        // Writes the installation without the CA entry, before the Downloader is built.
        TestEnv::writeInstallation();
        Downloader downloader;
        const QString target = m_dir + QStringLiteral("/untrusted.bin");
        answerDialog(downloader, {target});
        downloader.startDownload(url(QStringLiteral("/files/a.bin")), QStringLiteral("a.bin"));
        QTRY_COMPARE(toasts(), QStringList{QStringLiteral("下载失败")});
        QVERIFY(!QFile::exists(target));
        // Puts the CA back, since the tests after this one need a trusted service.
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.caFile()}});
    }

    // The second download starts while the first still waits for its answer: each lands in its own file.
    void twoAtOnce()
    {
        Downloader downloader;
        const QString slow = m_dir + QStringLiteral("/slow.bin");
        const QString fast = m_dir + QStringLiteral("/fast.bin");
        answerDialog(downloader, {slow, fast});
        const int slowBefore = m_service.requestCount(QStringLiteral("/slow.bin"));
        downloader.startDownload(url(QStringLiteral("/slow.bin")), QStringLiteral("slow.bin"));
        // Waits until the first request has reached the service, so the second download really
        // starts while the first is unanswered.
        QTRY_COMPARE(m_service.requestCount(QStringLiteral("/slow.bin")), slowBefore + 1);
        downloader.startDownload(url(QStringLiteral("/files/a.bin")), QStringLiteral("a.bin"));
        // Waits for the number first, because the fast download's toast appears well before the
        // slow one's.
        QTRY_COMPARE(toasts().size(), 2);
        QCOMPARE(toasts(), (QStringList{QStringLiteral("下载成功完成"), QStringLiteral("下载成功完成")}));
        QCOMPARE(content(slow), QByteArray(5000, 's'));
        QCOMPARE(content(fast), bytes('a', 1000));
    }

    // Only the last path component may be offered, with backslashes counting as separators too. A
    // leading dot is kept, as in .bashrc, while ../.. ends in no usable name and offers an empty
    // one.
    void suggestedNameIsOnlyAName_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("offered");
        QTest::newRow("plain") << "a.bin" << "a.bin";
        QTest::newRow("absolute path") << "/etc/cron.d/job" << "job";
        QTest::newRow("climbing") << "../../.bashrc" << ".bashrc";
        QTest::newRow("backslashes") << "..\\..\\Startup\\run.bat" << "run.bat";
        QTest::newRow("dot-dot") << "../.." << "";
    }
    void suggestedNameIsOnlyAName()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, offered);
        Downloader downloader;
        answerDialog(downloader, {}); // cancelled
        const int requests = m_service.requestCount();
        downloader.startDownload(url(QStringLiteral("/files/a.bin")), suggested);
        // The dialog is asked exactly once even when the offered name is empty: the expected list
        // then holds one empty string.
        QTRY_COMPARE(m_offered, QStringList{offered});
        // Leaves time for an unwanted request or toast to appear before checking that there is
        // none.
        QTest::qWait(100);
        QCOMPARE(m_service.requestCount(), requests); // cancelled: nothing fetched, nothing shown
        QVERIFY(toasts().isEmpty());
        QVERIFY(downloader.targetPath().isEmpty());
    }

    // A writer held up (its thread busy elsewhere for a while, as on a loaded machine) makes the transfer
    // wait rather than the file pile up in memory; what arrives goes to the file as it comes.
    void heldUpWriterKeepsMemoryBounded()
    {
        if (!PeakMemory::measurable())
            QSKIP("the sanitizer's quarantine keeps freed memory resident");
        constexpr int kBigBytes = 48 * 1024 * 1024;
        QByteArray big(kBigBytes, Qt::Uninitialized);
        // The first term alone would repeat every 256 bytes; the second changes every 4096. Byte 0
        // is 0, but byte 4096 is 0 ^ 1 = 1, so neighbouring blocks that were swapped or lost show
        // up in the comparison.
        for (int i = 0; i < big.size(); ++i)
            big[i] = char((quint32(i) * 131u) ^ (quint32(i) >> 12));
        m_service.files().addFile(QStringLiteral("/files/big.bin"), big);
        Downloader downloader;
        const QString target = m_dir + QStringLiteral("/big.bin");
        answerDialog(downloader, {target});

        // Taken after the 48 MiB test data exists, so that only memory growing during the transfer
        // is counted.
        const qint64 start = PeakMemory::reset();
        QVERIFY(start > 0);
        // In place before the download starts and released only after the toast.
        auto heldUp = std::make_unique<PeakMemory::HeldUpThread>();
        downloader.startDownload(url(QStringLiteral("/files/big.bin")), QStringLiteral("big.bin"));
        QTRY_COMPARE(toasts(), QStringList{QStringLiteral("下载成功完成")});
        heldUp.reset();
        // Measured before the file is read back, because content() itself loads all 48 MiB.
        const qint64 growthKiB = PeakMemory::growthKiB(start);
        QVERIFY(content(target) == big);
        // The limit is half the file: 48 MiB / 2 / 1024 gives 24576 KiB. Holding the whole file in
        // memory would exceed it.
        QVERIFY2(growthKiB < kBigBytes / 2 / 1024, qPrintable(QStringLiteral("peak RSS growth %1 KiB").arg(growthKiB)));
        QFile::remove(target);
    }

    void unwritableTarget()
    {
        Downloader downloader;
        // A plain file used as a folder makes the target impossible to create even for a user whom
        // permission bits would not stop.
        const QString blocker = m_dir + QStringLiteral("/plainfile");
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        answerDialog(downloader, {blocker + QStringLiteral("/inside.bin")});
        downloader.startDownload(url(QStringLiteral("/files/a.bin")), QStringLiteral("inside.bin"));
        QTRY_COMPARE(toasts(), QStringList{QStringLiteral("无法存储下载的文件")});
    }

    // Under the English interface the toasts and the save dialog's caption are the English texts.
    void englishTexts()
    {
        LanguageSetup(QStringLiteral("US")).apply(*qApp);
        Downloader downloader;
        QStringList captions;
        const QString target = m_dir + QStringLiteral("/english.bin");
        const QString blocked = m_dir + QStringLiteral("/plainfile/inside.bin");
        // Makes the blocking file again, so this test does not depend on unwritableTarget() having
        // run.
        QFile(m_dir + QStringLiteral("/plainfile")).open(QIODevice::WriteOnly);
        QStringList paths{target, blocked};
        downloader.setSaveDialog([&](const QString& caption, const QString&) {
            captions.append(caption);
            return paths.takeFirst();
        });
        downloader.startDownload(url(QStringLiteral("/files/a.bin")), QStringLiteral("english.bin"));
        QTRY_COMPARE(toasts(), QStringList{QStringLiteral("The download completed successfully")});
        // The next comparison expects exactly one toast, so the first has to go.
        closeToasts();
        downloader.startDownload(url(QStringLiteral("/files/a.bin")), QStringLiteral("inside.bin"));
        QTRY_COMPARE(toasts(), QStringList{QStringLiteral("Downloaded files cannot be saved")});
        QCOMPARE(captions, (QStringList{QStringLiteral("Save File"), QStringLiteral("Save File")}));
        QCOMPARE(content(target), bytes('a', 1000));
        // Deleting a translator also uninstalls it. Together with the reset of translateLanguage
        // this returns the application to Chinese texts for whatever runs next.
        qDeleteAll(qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly));
        translateLanguage = QStringLiteral("cn");
    }

    // startDownload() asks for the path only later, from the event loop. A Downloader deleted
    // before then must not open the dialog; the wait gives a call still queued the chance to show
    // itself.
    void destroyedBeforeTheDialog()
    {
        auto* downloader = new Downloader;
        answerDialog(*downloader, {m_dir + QStringLiteral("/never.bin")});
        downloader->startDownload(url(QStringLiteral("/files/a.bin")), QStringLiteral("never.bin"));
        delete downloader;
        QTest::qWait(100);
        QVERIFY(m_offered.isEmpty());
    }

    void cleanupTestCase()
    {
        // The toasts are widgets and have to be deleted while the QApplication still exists.
        closeToasts();
        m_service.stop();
    }
};

int main(int argc, char** argv)
{
    // Has to come before the QApplication is constructed, so the test environment is in place when
    // Qt starts.
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestDownloader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_downloader.moc"
