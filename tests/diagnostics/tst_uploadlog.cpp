// The user's log upload: the archive's layout listed by unzip, the multipart request as the local
// HTTPS service parses it, and the window's states offscreen (success, refusal, cancel, size limit).
#include "AppDataLocation.h"
#include "AppLog.h"
#include "DiagEnv.h"
#include "Settings/UploadLogCompressWorker.h"
#include "Settings/UploadLogWidget.h"
#include "StrayInstallationAddresses.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {
// Key under which the local service scripts, counts and records uploads, so it has to equal the
// path the client posts to.
const QString kUpload = QStringLiteral("/middle/client/log/roactivelyUpload");

// Creates the parent folders first, since QFile::open() does not, and truncates, so a path written
// twice holds only the latest content.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Files in an archive, listed by unzip (folder entries left out), sorted.
QStringList zipEntries(const QString& archive)
{
    // With -Z1 unzip prints bare entry names, one per line, which is what the split below relies
    // on.
    QByteArray out;
    // A failed run gives a marker entry instead of an empty list, so a broken archive cannot pass
    // for an empty one and the comparison shows why it failed.
    if (TestEnv::runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}, &out) != 0)
        return {QStringLiteral("<unzip failed>")};
    QStringList entries;
    for (const QString& e : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!e.endsWith(QLatin1Char('/')))
            entries.append(e);
    }
    // The order of entries inside the archive is not part of the check; fullLayout() is written in
    // this sorted order.
    entries.sort();
    return entries;
}

// For an archive received as bytes: unzip needs a file, so the content goes into a temporary
// folder that is removed once the listing has been made.
QStringList zipEntries(const QByteArray& content)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("upload.zip")), content);
    return zipEntries(dir.filePath(QStringLiteral("upload.zip")));
}

// Searches the whole widget tree by object name and type and gives null if either does not match.
// Callers use the result unchecked, so the names passed in have to follow those of the window.
template <class T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}
}

// The tests share one service, one login and one set of log files. init() resets only the
// service's requests and scripts, not the files, so a test that adds a log file has to remove it
// again, as tooLarge() does.
class TstUploadLog : public QObject
{
    Q_OBJECT
private:
    DiagEnv m_env;
    // Set once in initTestCase(); the fixture's file names, the chosen list entry and the expected
    // archive entries all derive from it.
    QDate m_day;

    QString dayText() const { return m_day.toString(QStringLiteral("yyyyMMdd")); }

    // Shows how source folders map to archive folders: tslog and its qvmSDKLog subfolder both end
    // up in applog, sdklogs/<day>/sub/detail.log becomes hwsdklog/sub/detail.log without the day,
    // and crashes/reports loses its last level. Nothing from the day before may appear.
    QStringList fullLayout() const
    {
        const QString day = dayText();
        return QStringList{"applog/APP_" + day + ".log",
                           "applog/qvm_sdk_" + day + ".log",
                           "crashes/4f1c2a9e.dmp",
                           "hwsdklog/engine.log",
                           "hwsdklog/sub/detail.log",
                           "imsdklog/com_tencent_imsdk_data/data.db",
                           "imsdklog/com_tencent_imsdk_log/imsdk.log"};
    }

    // One UploadLogWidget with the day of the fixture chosen and the upload started.
    std::unique_ptr<UploadLogWidget> startUpload(const QString& description = QString())
    {
        auto window = std::make_unique<UploadLogWidget>();
        window->show();
        auto* days = child<QComboBox>(window.get(), "comboBox_date");
        // findData() matches the QDate stored with each item, not the displayed text; dayList()
        // checks that this data is there.
        days->setCurrentIndex(days->findData(m_day));
        child<QTextEdit>(window.get(), "textEdit_question")->setPlainText(description);
        // Only starts the work. The outcome arrives through the event loop, so callers have to
        // wait for a state instead of checking straight away.
        child<QPushButton>(window.get(), "pushButton_upload")->click();
        return window;
    }

    // The final state as the user reads it; tests poll this text to learn that an upload has
    // ended.
    static QString stateLine(UploadLogWidget* window) { return child<QLabel>(window, "label_text2")->text(); }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        // When initTestCase() fails, Qt Test runs none of the test functions, so they can take a
        // running service for granted.
        QVERIFY2(m_env.start(&error), qPrintable(error));
        // The location given here has to come back as the X-Location header, which
        // uploadSucceeds() checks.
        m_env.login(QStringLiteral("loc-log"));
        // Three days back is among the seven days the window offers, at index 3. The day before it
        // gets files that must stay out of the archive, and the day before that has none.
        m_day = QDate::currentDate().addDays(-3);
        const QString data = appDataLocation();
        const QString day = dayText();
        const QString other = m_day.addDays(-1).toString(QStringLiteral("yyyyMMdd"));
        writeFile(data + "/tslog/APP_" + day + ".log", "app day");
        writeFile(data + "/tslog/APP_" + other + ".log", "app other day");
        writeFile(data + "/tslog/qvmSDKLog/qvm_sdk_" + day + ".log", "sdk day");
        writeFile(data + "/sdklogs/" + day + "/engine.log", "engine");
        writeFile(data + "/sdklogs/" + day + "/sub/detail.log", "detail");
        writeFile(data + "/sdklogs/" + other + "/engine.log", "other engine");
        writeFile(data + "/crashes/reports/4f1c2a9e.dmp", "dump");
        writeFile(data + "/com_tencent_imsdk_data/data.db", "im data");
        writeFile(data + "/com_tencent_imsdk_log/imsdk.log", "im log");
    }

    // Runs before each test function. The exact request counts below, and the use of the service's
    // default answer, depend on this reset.
    void init()
    {
        m_env.service.clearRequests();
        m_env.service.clearScripts();
    }

    void archiveLayout()
    {
        UploadLogCompressWorker worker;
        worker.setDate(m_day);
        QSignalSpy finished(&worker, &UploadLogCompressWorker::finished);
        // Called directly on this thread, so finished has been emitted by the time it returns and
        // the spy needs no event loop.
        worker.doWork();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("压缩完成"));
        const QFileInfo archive(worker.zipPath());
        QCOMPARE(archive.absolutePath(), appDataLocation() + QStringLiteral("/uploadfiles"));
        // The name is Logs_, 14 digits, and the last four characters of the processor id: an id
        // ending in 06EA gives a name ending in _06EA.zip.
        QVERIFY(QRegularExpression(QStringLiteral("^Logs_\\d{14}_%1\\.zip$").arg(Utils::processorId().right(4))).match(archive.fileName()).hasMatch());
        QCOMPARE(zipEntries(archive.absoluteFilePath()), fullLayout());
        // The working folder used while packing must not outlive the run.
        QVERIFY(!QFileInfo::exists(appDataLocation() + QStringLiteral("/uploadfiles/ziptemp")));
        QFile::remove(archive.absoluteFilePath());

        // A day without engine folder still gives the application logs (and the undated folders).
        UploadLogCompressWorker quiet;
        // Five days before today, so neither the fixture's day nor the day before it matches, and
        // only the three undated files remain.
        quiet.setDate(m_day.addDays(-2));
        quiet.doWork();
        QCOMPARE(zipEntries(quiet.zipPath()), (QStringList{"crashes/4f1c2a9e.dmp", "imsdklog/com_tencent_imsdk_data/data.db",
                                                           "imsdklog/com_tencent_imsdk_log/imsdk.log"}));
        QFile::remove(quiet.zipPath());
    }

    // Today comes first and the oldest day, six days back, last. The QDate stored with each item
    // is what startUpload() searches for.
    void dayList()
    {
        UploadLogWidget window;
        auto* days = child<QComboBox>(&window, "comboBox_date");
        QCOMPARE(days->count(), 7);
        QCOMPARE(days->currentIndex(), 0);
        for (int i = 0; i < 7; ++i) {
            const QDate day = QDate::currentDate().addDays(-i);
            QCOMPARE(days->itemData(i).toDate(), day);
            QCOMPARE(days->itemText(i), day.toString(QStringLiteral("yyyy年MM月dd日")));
        }
        // The mask keeps other flags the window may carry out of the comparison.
        QCOMPARE(window.windowFlags() & (Qt::Dialog | Qt::WindowCloseButtonHint), Qt::Dialog | Qt::WindowCloseButtonHint);
        QCOMPARE(window.windowTitle(), QStringLiteral("上传日志"));
    }

    void uploadSucceeds()
    {
        // Chinese text and markup characters together show that the field arrives as UTF-8 and
        // without HTML escaping.
        const QString description = QStringLiteral("入会后没有声音 <b>&</b>");
        auto window = startUpload(description);
        // This wait covers both compression and upload; a recorded request can be relied on only
        // after it.
        QTRY_COMPARE_WITH_TIMEOUT(stateLine(window.get()), QStringLiteral("上传成功"), TestWaits::kEventMs);
        const RecordedRequest r = m_env.service.requests(kUpload).first();
        QStringList names;
        for (const RecordedRequest::Part& p : r.parts)
            names.append(p.name);
        // Sorted because the order of the parts in the form does not matter, only that exactly
        // these six are sent.
        names.sort();
        QCOMPARE(names, (QStringList{"description", "deviceManufacturer", "deviceModel", "deviceVersion", "electionDate", "file"}));
        QCOMPARE(r.field(QStringLiteral("description")), description);
        QCOMPARE(r.field(QStringLiteral("electionDate")), dayText());
        QCOMPARE(r.field(QStringLiteral("deviceManufacturer")), QStringLiteral("Windows"));
        QCOMPARE(r.field(QStringLiteral("deviceModel")), QSysInfo::productType());
        QCOMPARE(r.field(QStringLiteral("deviceVersion")), QSysInfo::productVersion());
        const RecordedRequest::Part* file = r.part(QStringLiteral("file"));
        QVERIFY(file && file->isFile());
        QVERIFY(file->fileName.startsWith(QLatin1String("Logs_")));
        // Lists the archive from the bytes the service received, so damage on the way would show
        // as well.
        QCOMPARE(zipEntries(file->content), fullLayout());
        QCOMPARE(r.bearerToken(), m_env.user.accessToken);
        QCOMPARE(r.header("X-Location"), QByteArray("loc-log"));

        // The log id is the answer's body, shown as plain text and copied with its prefix.
        auto* tips = child<QLabel>(window.get(), "label_resulttips");
        QVERIFY(tips->text().startsWith(QLatin1String("TS")));
        QCOMPARE(tips->text(), window->logId());
        QCOMPARE(tips->textFormat(), Qt::PlainText);
        QCOMPARE(child<QProgressBar>(window.get(), "progressBar")->value(), 100);
        // isHidden() reports the button's own state, whereas isVisible() would also depend on its
        // parents being shown.
        QVERIFY(!child<QPushButton>(window.get(), "pushButton_copylogid")->isHidden());
        QVERIFY(child<QPushButton>(window.get(), "pushButton_cancel1")->isHidden());
        // After a success the local archive is deleted; after a refusal it stays, see
        // refusedThenResent().
        QVERIFY(!QFileInfo::exists(window->archivePath()));
        child<QPushButton>(window.get(), "pushButton_copylogid")->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("日志提取码：") + window->logId());
    }

    // The archive goes to the session's service, whatever the installation's own addresses hold.
    void sentToTheSessionService()
    {
        // A named object declared before the window, so the stray addresses stay in place for the
        // whole upload and until the window is gone.
        const StrayInstallationAddresses stray;
        auto window = startUpload();
        QTRY_COMPARE_WITH_TIMEOUT(stateLine(window.get()), QStringLiteral("上传成功"), TestWaits::kEventMs);
        QCOMPARE(m_env.service.requestCount(kUpload), 1);
    }

    void markupLogIdStaysText()
    {
        // The whole body of the answer is taken as the log id, tags included.
        m_env.service.script(kUpload, ScriptedAnswer::status(200, "<b>ID-1</b>", "text/plain"));
        auto window = startUpload();
        QTRY_COMPARE_WITH_TIMEOUT(stateLine(window.get()), QStringLiteral("上传成功"), TestWaits::kEventMs);
        auto* tips = child<QLabel>(window.get(), "label_resulttips");
        QCOMPARE(tips->text(), QStringLiteral("<b>ID-1</b>"));
        // text() returns the same string whether or not the label renders it, so only the format
        // proves that the tags are shown literally.
        QCOMPARE(tips->textFormat(), Qt::PlainText);
    }

    void refusedThenResent()
    {
        // The script serves a single request: the second upload in this test gets the service's
        // default answer and succeeds.
        m_env.service.script(kUpload, ScriptedAnswer::json(QJsonObject{{"code", "D4002"}, {"msg", "<i>文件过大</i>"}}, 413));
        auto window = startUpload();
        QTRY_COMPARE_WITH_TIMEOUT(stateLine(window.get()), QStringLiteral("上传失败"), TestWaits::kEventMs);
        auto* reupload = child<QPushButton>(window.get(), "pushButton_reupload");
        QVERIFY(!reupload->isHidden());
        // The archive has to survive the refusal, because the second attempt sends the same file.
        QVERIFY(QFileInfo::exists(window->archivePath()));
        // The service's message in the message box, as text.
        TipsWidget* box = nullptr;
        // The box may appear after the state line has changed, so it is polled for.
        QTRY_VERIFY((box = window->findChild<TipsWidget*>()) != nullptr);
        auto* title = box->findChild<QLabel*>(QStringLiteral("title"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("<i>文件过大</i>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        box->reject();

        // Kept for the checks after the resend: an unchanged path means no new archive was made,
        // and the file must be gone after the success.
        const QString archive = window->archivePath();
        QTRY_VERIFY(reupload->isEnabled()); // the double-click guard of the button is over
        reupload->click();
        QTRY_COMPARE_WITH_TIMEOUT(stateLine(window.get()), QStringLiteral("上传成功"), TestWaits::kEventMs);
        QCOMPARE(m_env.service.requestCount(kUpload), 2);
        QCOMPARE(window->archivePath(), archive);
        QVERIFY(!QFileInfo::exists(archive));
    }

    void cancelDuringUpload()
    {
        // The held-back answer leaves time to cancel after the request has arrived but before it
        // is answered.
        m_env.service.script(kUpload, ScriptedAnswer::ok().delayed(3000));
        auto window = startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(m_env.service.requestCount(kUpload) > 0, TestWaits::kEventMs);
        const QString archive = window->archivePath();
        child<QPushButton>(window.get(), "pushButton_cancel1")->click();
        QCOMPARE(child<QStackedWidget>(window.get(), "stackedWidget")->currentIndex(), 0);
        QVERIFY(!QFileInfo::exists(archive));
        // Gives late signals of the cancelled request time to arrive; they must not switch away
        // from the first page.
        QTest::qWait(300);
        QCOMPARE(child<QStackedWidget>(window.get(), "stackedWidget")->currentIndex(), 0);
        // The cancelled request must also leave the client's list of pending ones.
        QTRY_COMPARE_WITH_TIMEOUT(window->findChild<HttpRequrest*>()->pendingCount(), 0, TestWaits::kEventMs);
    }

    // Cancel is clicked with no wait after the start. Compression may take a moment to stop, hence
    // the wait for isCompressing() before checking that nothing was sent and no zip file was left.
    void cancelDuringCompression()
    {
        auto window = startUpload();
        child<QPushButton>(window.get(), "pushButton_cancel1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isCompressing(), TestWaits::kEventMs);
        QCOMPARE(child<QStackedWidget>(window.get(), "stackedWidget")->currentIndex(), 0);
        QTest::qWait(300);
        QCOMPARE(m_env.service.requestCount(kUpload), 0);
        QCOMPARE(window->findChild<HttpRequrest*>()->pendingCount(), 0);
        QCOMPARE(QDir(UploadLogCompressWorker::uploadFolder()).entryList({QStringLiteral("*.zip")}, QDir::Files), QStringList());
    }

    // An archive above 50 MiB is not sent; the user is told to call customer service.
    void tooLarge()
    {
        const QString big = appDataLocation() + QStringLiteral("/crashes/reports/big.dmp");
        // Random bytes hardly compress, so the archive stays above the limit; zeros would shrink
        // to almost nothing. fillRange() counts 32-bit words, hence the division by 4.
        QByteArray noise(UploadLogWidget::kMaxArchiveBytes + 1024, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        writeFile(big, noise);
        noise.clear();
        auto window = startUpload();
        QTRY_COMPARE_WITH_TIMEOUT(stateLine(window.get()), QStringLiteral("上传失败"), 60000);
        // Removed as soon as the result is in, so the next test does not pack it again.
        QFile::remove(big);
        TipsWidget* box = nullptr;
        QTRY_VERIFY((box = window->findChild<TipsWidget*>()) != nullptr);
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("日志文件过大，请联系客服获取帮助400-7300-512/40731-8"));
        box->reject();
        QCOMPARE(m_env.service.requestCount(kUpload), 0);
        // The refused archive is still on disk, and its size confirms that the limit was really
        // exceeded.
        QVERIFY(QFileInfo(window->archivePath()).size() > UploadLogWidget::kMaxArchiveBytes);
    }

    // Closing or logging out cancels; the window's folder goes with it.
    void logoutCloses()
    {
        auto window = startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isCompressing(), TestWaits::kEventMs);
        // Visibility is checked right after the emit, so the window has to close within the signal
        // itself.
        emit DataCenter::instance()->logoutClosePopWindow();
        QVERIFY(!window->isVisible());
        // The folder is checked only after the window has been destroyed.
        window.reset();
        QVERIFY(!QFileInfo::exists(UploadLogCompressWorker::uploadFolder()));
    }

    // Rows sit on the unit borders. Units step by 1024 and carry one decimal from K upwards: 1023
    // stays in bytes, 1536 / 1024 gives 1.5K, 52428800 / 1048576 gives 50.0M.
    void formatSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0B";
        QTest::newRow("1023") << qint64(1023) << "1023B";
        QTest::newRow("1024") << qint64(1024) << "1.0K";
        QTest::newRow("1536") << qint64(1536) << "1.5K";
        QTest::newRow("1 MiB") << qint64(1048576) << "1.0M";
        QTest::newRow("50 MiB") << qint64(52428800) << "50.0M";
        QTest::newRow("1 GiB") << qint64(1073741824) << "1.0G";
    }

    void formatSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(UploadLogWidget::formatSize(bytes), text);
    }

    void cleanupTestCase() { m_env.service.stop(); }
};

// Written out instead of QTEST_MAIN because prepare() has to run before the QApplication is
// constructed. The exit code is 0 only if no test failed.
int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstUploadLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uploadlog.moc"
