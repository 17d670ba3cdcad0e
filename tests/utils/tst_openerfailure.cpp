// A machine without a browser and without a file manager: the desktop's opener fails on every address.
// Each entry point that hands an address or a folder to it tells the user, and nothing the opener prints
// (it repeats the whole address, with the access token or the portal nonce) reaches the program's
// terminal or its log. The opener is a stub first on PATH that prints its arguments and mailcap-like
// errors, as xdg-open does on such a machine, and fails; the pages run against the local service over
// TLS under Xvfb, as the desktop's own opening does.
#include "AppDataLocation.h"
#include "AppLog.h"
#include "DataCenter.h"
#include "Find.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Meet/DetailEnd.h"
#include "MeetEngineStandIn.h"
#include "MeetHistoryPaths.h"
#include "MeetSdkAgentControl.h"
#include "Settings/AboutUs.h"
#include "Settings/Settings.h"
#include "Settings/SettingsRecord.h"
#include "ShownToUser.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/util/DbSource.h"
#include "platform/os/DesktopOpener.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QUrlQuery>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {
const QString kUuid = QStringLiteral("e11d-opener-1");
// What the stub prints besides the address: the failure texts of a desktop without handlers.
const QString kStubText = QStringLiteral("no method available for opening");
const QString kMailcapText = QStringLiteral("no \"view\" mailcap rules found");

// The test's own standard error (file descriptor 2, which the program's children inherit) goes to a
// file while it is held.
class StderrCapture
{
public:
    StderrCapture()
    {
        if (!m_file.open())
            return;
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { release(); }
    QByteArray release()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
        QFile read(m_file.fileName());
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

void writeProgram(const QString& path, const QByteArray& script)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}
} // namespace

class TstOpenerFailure : public QObject
{
    Q_OBJECT
private:
    LoggedInFixture m_fx;
    QTemporaryDir m_bin;
    std::unique_ptr<QWidget> m_host;
    QPointer<DetailEnd> m_panel;
    QString m_localFile;

    LocalService& service() { return m_fx.service.service; }
    QString runsFile() const { return m_bin.filePath(QStringLiteral("runs.txt")); }

    // The arguments of each run of the stub opener, one run a line.
    QStringList runs() const
    {
        QFile file(runsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QSharedPointer<MeetingDetailReply> detail(const QString& key)
    {
        HttpRequrest request;
        QSignalSpy answered(&request, &HttpRequrest::response);
        request.post(ServiceAddress::api(QStringLiteral("/middle/meeting/history/detail/v2")),
                     QJsonObject{{QStringLiteral("confUUID"), key}}, QStringLiteral("DETAIL"), true);
        if (!answered.wait(TestWaits::kEventMs))
            return {};
        return QSharedPointer<MeetingDetailReply>::create(
            HttpAnswer(0, answered.first().at(1).toByteArray(), QString(), {}).json());
    }

    bool showMeeting(const QString& linkType)
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 870);
        m_panel = new DetailEnd(m_host.get());
        m_panel->setGeometry(900 - DetailEnd::kWidth, 1, DetailEnd::kWidth, 870);
        m_host->show();
        auto reply = detail(kUuid);
        if (!reply)
            return false;
        reply->meeting.linkType = linkType;
        m_panel->setData(reply, kUuid);
        return true;
    }

    void clickRow(int row)
    {
        auto* list = m_panel->findChild<QListWidget*>(QStringLiteral("listWidgetBottom"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // The entry points, each started as a user does.
    void start(const QString& entry)
    {
        if (entry == QLatin1String("recording")) {
            QVERIFY(showMeeting(QStringLiteral("H5")));
            clickRow(1);
        } else if (entry == QLatin1String("recording portal")) {
            QVERIFY(showMeeting(QStringLiteral("PORTAL")));
            clickRow(1);
        } else if (entry == QLatin1String("attendee export")) {
            QVERIFY(showMeeting(QStringLiteral("H5")));
            QVERIFY(Find::click(m_panel, QStringLiteral("pushButtonExport")));
        } else if (entry == QLatin1String("local recording")) {
            QVERIFY(showMeeting(QStringLiteral("H5")));
            clickRow(0);
        } else if (entry == QLatin1String("feedback")) {
            AboutUs* about = m_fx.window->homePage()->aboutUs();
            about->show();
            QVERIFY(QTest::qWaitForWindowExposed(about));
            QTRY_VERIFY(Find::child<QWidget>(about, QStringLiteral("pushButton_feedback"))->isEnabled());
            QVERIFY(Find::click(about, QStringLiteral("pushButton_feedback")));
        } else if (entry == QLatin1String("recording folder")) {
            Settings::instance()->showPage(1);
            SettingsRecord* page = Settings::instance()->recordingPage();
            QTRY_VERIFY(!Find::text(page, QStringLiteral("lineEditLeft")).isEmpty());
            QVERIFY(Find::click(page, QStringLiteral("pushButton_opendir")));
        } else {
            QFAIL(qPrintable(entry));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        // The opener prints what xdg-open prints on a desktop without handlers, with the address, and fails;
        // the default-browser queries find nothing.
        writeProgram(
            m_bin.filePath(QStringLiteral("xdg-open")),
            "#!/bin/sh\n"
            "printf '%s\\n' \"$*\" >> \"" +
                runsFile().toUtf8() +
                "\"\n"
                "echo \"Warning: unknown mime-type for \\\"$1\\\" -- using \\\"application/octet-stream\\\"\" >&2\n"
                "echo \"Error: no \\\"view\\\" mailcap rules found for type \\\"application/octet-stream\\\"\" >&2\n"
                "echo \"xdg-open: no method available for opening '$1'\"\n"
                "exit 3\n");
        for (const char* query : {"xdg-settings", "xdg-mime"})
            writeProgram(m_bin.filePath(QLatin1String(query)), "#!/bin/sh\nexit 1\n");
        qputenv("PATH", m_bin.path().toUtf8() + ":/usr/bin:/bin");

        QString error;
        QVERIFY2(m_fx.start(&error), qPrintable(error));
        m_fx.logIn();
        m_fx.user.parseUserFunction(service().data().section(QStringLiteral("assist")));
        QVERIFY(ServiceAddress::isHttps(m_fx.user.portalAddress()));
        DataCenter::instance()->serverInfo.aiHost = service().baseUrl();
        QDir().mkpath(appDataLocation());
        QVERIFY(DbSource::instance()->init(appDataLocation() + QStringLiteral("/meeting.db")));

        QJsonObject history = service().data().section(QStringLiteral("history"));
        QJsonObject row = MeetHistoryPaths::row(kUuid, QStringLiteral("97000777"), QStringLiteral("设计评审"),
                                                QStringLiteral("2024-05-06 09:00"), QStringLiteral("王晓明"));
        QJsonArray records;
        for (int i = 1; i <= 2; ++i)
            records.append(QJsonObject{{"index", i}, {"fileName", QStringLiteral("录像 %1.mp4").arg(i)}});
        row.insert(QStringLiteral("detail"), QJsonObject{{"meetingId", "m-opener"},
                                                         {"transmitDone", 1},
                                                         {"recordDone", 1},
                                                         {"linkType", "H5"},
                                                         {"participantType", 0},
                                                         {"records", records}});
        history.insert(kUuid, row);
        service().data().setSection(QStringLiteral("history"), history);
        // A recording kept on this computer: the first row of the meeting's recordings.
        m_localFile = TestEnv::root() + QStringLiteral("/本地录像/周会.mp4");
        QDir().mkpath(QFileInfo(m_localFile).absolutePath());
        QFile local(m_localFile);
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.close();
        DbSource::instance()->addLocalRecord(kUuid, QStringLiteral("m-opener"), m_localFile);
        meetsdkcontrol::setSavePath((TestEnv::root() + QStringLiteral("/engine folder")).toStdString());
        QDir().mkpath(TestEnv::root() + QStringLiteral("/engine folder"));
    }

    void cleanup()
    {
        ShownToUser::clear();
        Settings::instance()->hide();
        m_host.reset();
    }

    void cleanupTestCase() { m_fx.stop(); }

    // The opener the maker names: its end decides. A success (also one that prints a lot) says nothing;
    // a failure or a program that does not start tells the caller, with what it printed.
    void openerOutcome_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no such program
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("told");
        QTest::newRow("opens") << QByteArray("exit 0") << false << "";
        QTest::newRow("opens, talkative") << QByteArray("head -c 300000 /dev/zero | tr '\\0' x; exit 0") << false << "";
        QTest::newRow("fails") << QByteArray("echo \"cannot open $1\" >&2; exit 4") << true
                               << "cannot open https://127.0.0.1/p?nonce=n1";
        QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << true << "crashed";
        QTest::newRow("missing") << QByteArray() << true << "";
    }
    void openerOutcome()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, fails);
        QFETCH(QString, told);
        const QString program = m_bin.filePath(
            QStringLiteral("opener-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        if (!script.isEmpty())
            writeProgram(program, "#!/bin/sh\n" + script + "\n");
        DesktopOpener opener(program);
        int calls = 0;
        QString output;
        bool ended = false;
        opener.open(QUrl(QStringLiteral("https://127.0.0.1/p?nonce=n1")), [&](const QString& text) {
            ++calls;
            output = text;
        });
        // Its process gone: the opener keeps none after the end.
        QTRY_VERIFY_WITH_TIMEOUT((ended = opener.findChildren<QProcess*>().isEmpty()), TestWaits::kEventMs);
        QVERIFY(ended);
        QCOMPARE(calls, fails ? 1 : 0);
        if (!told.isEmpty())
            QVERIFY2(output.contains(told), qPrintable(output));
        if (fails)
            QVERIFY(!output.isEmpty());
    }

    // Every entry point: the opener ran on its address; the user sees the failure; neither the terminal
    // nor the log holds the access token, the nonce or what the opener printed.
    void userToldNothingLeaks_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("told");       // the title of the box the user sees
        QTest::addColumn<QString>("secretName"); // the query item whose value signs the user in
        QTest::addColumn<QString>("logged");     // in the log line that tells the failure
        const QString page = QStringLiteral("open web browser failed");
        const QString folder = QStringLiteral("did not open");
        QTest::newRow("recording") << "recording"
                                   << "无法打开页面"
                                   << "Authorization" << page;
        QTest::newRow("recording portal") << "recording portal"
                                          << "无法打开页面"
                                          << "nonce" << page;
        QTest::newRow("attendee export") << "attendee export"
                                         << "无法打开页面"
                                         << "nonce" << page;
        QTest::newRow("feedback") << "feedback"
                                  << "无法打开页面"
                                  << "" << page;
        QTest::newRow("local recording") << "local recording"
                                         << "无法打开文件夹"
                                         << "" << folder;
        QTest::newRow("recording folder") << "recording folder"
                                          << "无法打开文件夹"
                                          << "" << folder;
    }
    void userToldNothingLeaks()
    {
        QFETCH(QString, entry);
        QFETCH(QString, told);
        QFETCH(QString, secretName);
        QFETCH(QString, logged);
        const int before = runs().size();
        StderrCapture capture;
        start(entry);
        QTRY_COMPARE_WITH_TIMEOUT(runs().size(), before + 1, TestWaits::kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(ShownToUser::openBoxTitle(), told, TestWaits::kEventMs);
        const QString terminal = QString::fromUtf8(capture.release());

        const QString argument = runs().last();
        QStringList secrets;
        if (!secretName.isEmpty()) {
            const QString value =
                QUrlQuery(QUrl(argument).query().isEmpty() ? QUrl(argument).fragment().section(QLatin1Char('?'), 1)
                                                           : QUrl(argument).query())
                    .queryItemValue(secretName, QUrl::FullyDecoded);
            QVERIFY2(value.size() >= 8, qPrintable(argument));
            secrets << value;
        }
        if (secretName == QLatin1String("Authorization"))
            QCOMPARE(secrets.first(), m_fx.user.accessToken);
        for (const QString& text : QStringList{kStubText, kMailcapText, argument} + secrets)
            QVERIFY2(!terminal.contains(text), qPrintable(QStringLiteral("terminal holds: ") + text));
        // The failure is in the log, which may name an address with its secrets masked.
        QTRY_VERIFY(!AppLog::lines().filter(logged).isEmpty());
        const QStringList log = AppLog::lines();
        for (const QString& secret : secrets)
            QVERIFY2(log.filter(secret).isEmpty(), qPrintable(QStringLiteral("log holds: ") + secret));
    }
};

QTEST_MAIN(TstOpenerFailure)
#include "tst_openerfailure.moc"
