// The program as whole processes under Xvfb, each start with its own XDG folders and the local service:
// the start-up's log lines in order (read with the independent log reader), the engine stand-in's
// initialisation record, the local database's tables (sqlite3), the splash seen from outside (X windows
// with _NET_WM_PID), no web engine process, second starts handing over to the first, the desktop entry
// (desktop-file-validate, xdg-open, cmake --install) and the run command (build progress, a later run's
// call-up handed to the running program, the program's own restart followed to its end).
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "Model/LoginInfoBean.h"
#include "SeedData.h"
#include "LogFileReader.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kAppKey = QStringLiteral("5a0f2e7c9b3d41e8a6c2f0d4b8e1a3c7");
const QString kCallUp = QStringLiteral("qvm://com.brevik.qvm/app/callup?num=31415&random=zK8qW");

struct XWindow
{
    qint64 pid = 0;
    QRect geometry;
    QString title;
};

QList<XWindow> windowsOf(qint64 pid)
{
    QByteArray out;
    TestEnv::runProgram(QStringLiteral(X_WINDOWS_PROGRAM), {}, &out, nullptr, {}, 10000);
    QList<XWindow> found;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 6 || f.at(1).toLongLong() != pid)
            continue;
        XWindow w;
        w.pid = pid;
        w.geometry = QRect(f.at(2).toInt(), f.at(3).toInt(), f.at(4).toInt(), f.at(5).toInt());
        w.title = QString::fromUtf8(line.split(' ').mid(6).join(' '));
        found.append(w);
    }
    return found;
}

// The main window's pages are built in this tree (its form exists).
bool mainWindowPagesBuilt() { return QFile::exists(QStringLiteral(TESSALY_SOURCE_DIR "/Main/MainWindow.ui")); }

// A process that has ended but waits for its parent to reap it (a zombie) no longer runs.
bool processRunning(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int nameEnd = line.lastIndexOf(')');
    return nameEnd < 0 || line.mid(nameEnd + 2, 1) != "Z";
}

// Children of `pid` whose command name starts with `name`.
int childrenNamed(qint64 pid, const QString& name)
{
    int n = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const int open = text.indexOf('(');
        const int close = text.lastIndexOf(')');
        if (open < 0 || close < 0)
            continue;
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest.at(1).toLongLong() == pid && text.mid(open + 1, close - open - 1).startsWith(name.toUtf8()))
            ++n;
    }
    return n;
}

// One user's home for the program: XDG folders, the installation, the engine's record file.
struct ClientHome
{
    QTemporaryDir dir;
    QString installation;

    QString path(const QString& sub) const { return dir.path() + QLatin1Char('/') + sub; }
    QString appData() const { return path(QStringLiteral("data/Norvane/Tessaly")); }
    QString initRecord() const { return path(QStringLiteral("init.jsonl")); }

    explicit ClientHome(const QString& installationFile) : installation(installationFile)
    {
        for (const char* sub : {"data", "config", "cache", "runtime"})
            QDir().mkpath(path(QLatin1String(sub)));
        ::chmod(QFile::encodeName(path(QStringLiteral("runtime"))).constData(), 0700);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TESSALY_INSTALLATION"), installation);
        env.insert(QStringLiteral("MEETSDK_INIT_RECORD"), initRecord());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Xvfb reports about 100 dpi; sizes are checked at scale 1.
        env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        return env;
    }

    std::unique_ptr<QProcess> start(const QStringList& args = {}) const
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(TESSALY_PROGRAM), args);
        p->waitForStarted(10000);
        return p;
    }

    // The application log's lines so far.
    QStringList log() const
    {
        QStringList files;
        for (const QFileInfo& f : QDir(appData() + QStringLiteral("/tslog")).entryInfoList({QStringLiteral("APP_*.log")}, QDir::Files, QDir::Name))
            files.append(f.absoluteFilePath());
        return files.isEmpty() ? QStringList() : LogFileReader::texts(LogFileReader::read(files));
    }
    int count(const QString& needle) const
    {
        int n = 0;
        for (const QString& line : log())
            n += line.contains(needle) ? 1 : 0;
        return n;
    }
    bool waitFor(const QString& needle, int times = 1, int timeoutMs = 30000) const
    {
        return QTest::qWaitFor([&] { return count(needle) >= times; }, timeoutMs);
    }
};


// Time of a log line "[LEVEL][yyyy-MM-dd hh:mm:ss.zzz]...".
QDateTime lineTime(const QString& line)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\[\\w+\\]\\[([^\\]]+)\\]")).match(line);
    return m.hasMatch() ? QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) : QDateTime();
}

struct SplashSeen
{
    QRect geometry;               // of the splash while it showed
    qint64 goneAfterFinishMs = -1; // from the start-up's last line (finish follows it) to the splash gone
};

// Watches the program's windows from outside until its splash (380 wide, taller than the login window)
// has come and gone after the start-up's last line.
SplashSeen watchSplash(const ClientHome& home, QProcess* client)
{
    SplashSeen seen;
    QElapsedTimer clock;
    clock.start();
    QDateTime endTime;
    while (clock.elapsed() < 3 * TestWaits::kEventMs && client->state() == QProcess::Running) {
        bool splashShown = false;
        for (const XWindow& w : windowsOf(client->processId())) {
            if (w.geometry.width() == 380 && w.geometry.height() > 640) {
                seen.geometry = w.geometry;
                splashShown = true;
            }
        }
        if (!endTime.isValid()) {
            for (const QString& line : home.log())
                if (line.contains(QStringLiteral("main_usetime end")))
                    endTime = lineTime(line);
        }
        if (endTime.isValid() && seen.geometry.isValid() && !splashShown) {
            seen.goneAfterFinishMs = endTime.msecsTo(QDateTime::currentDateTime());
            break;
        }
        QTest::qWait(15);
    }
    return seen;
}

} // namespace

class tst_startupprocess : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalService> m_service;
    QString m_installation;

private slots:
    void initTestCase()
    {
        if (qgetenv("DISPLAY").isEmpty())
            QSKIP("needs an X server (run under xvfb-run)");
        m_service = std::make_unique<LocalService>();
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        m_installation = TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service->caFile()},
                                                     {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(m_service->publicKeyLine())},
                                                     {QStringLiteral("service/base_url"), m_service->baseUrl()},
                                                     {QStringLiteral("service/web_origin"), m_service->baseUrl()},
                                                     {QStringLiteral("meeting/app_key"), kAppKey}});
    }

    void freshStart()
    {
        ClientHome home(m_installation);
        QVERIFY(home.dir.isValid());
        auto client = home.start();
        const qint64 pid = client->processId();

        const SplashSeen seen = watchSplash(home, client.get());
        QVERIFY2(client->state() == QProcess::Running, "the program ended");
        QVERIFY2(seen.geometry.isValid(), "no splash seen");
        QVERIFY2(seen.goneAfterFinishMs >= 0, "the splash stayed");
        // Not before the splash's 200 ms. The upper bound only tells a splash that stays from one that goes:
        // the usual bound of a wait for an event, since on a busy machine the program and this watch (an X query
        // program started and the log read at each look) run late; 3 s and 10 s did not hold.
        QVERIFY2(seen.goneAfterFinishMs >= 180 && seen.goneAfterFinishMs < TestWaits::kEventMs, QByteArray::number(seen.goneAfterFinishMs));
        QCOMPARE(seen.geometry.center(), QRect(0, 0, 1920, 1080).center());

        // The start-up's lines, in order, once each.
        const QStringList lines = home.log();
        const QStringList expected = {QStringLiteral("[INFO]") + QStringLiteral("|app version: 2.4.2"),
                                      QStringLiteral("[DEBUG]|main_usetime start="), QStringLiteral("[INFO]|HW initSDK start"),
                                      QStringLiteral("[INFO]|HW initSDK end"), QStringLiteral("[DEBUG]|main_usetime end ")};
        int at = -1;
        for (const QString& e : expected) {
            const QString level = e.section(QLatin1Char('|'), 0, 0);
            const QString text = e.section(QLatin1Char('|'), 1);
            int found = -1;
            int times = 0;
            for (int i = 0; i < lines.size(); ++i) {
                if (lines.at(i).startsWith(level) && lines.at(i).contains(text)) {
                    found = i;
                    ++times;
                }
            }
            QVERIFY2(times == 1, qPrintable(text));
            QVERIFY2(found > at, qPrintable(text));
            at = found;
        }

        // The engine got the installation's key and today's log folder.
        QFile record(home.initRecord());
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QList<QByteArray> inits = record.readAll().trimmed().split('\n');
        QCOMPARE(inits.size(), 1);
        const QJsonObject init = QJsonDocument::fromJson(inits.at(0)).object();
        QCOMPARE(init.value(QStringLiteral("appKey")).toString(), kAppKey);
        QCOMPARE(init.value(QStringLiteral("logPath")).toString(),
                 home.appData() + QStringLiteral("/sdklogs/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(init.value(QStringLiteral("dataPath")).toString(), home.appData() + QStringLiteral("/sdkData/"));

        // The local database with both tables, read by sqlite3.
        QByteArray tables;
        QCOMPARE(TestEnv::runProgram(QStringLiteral("sqlite3"), {home.appData() + QStringLiteral("/meeting.db"), QStringLiteral(".tables")}, &tables), 0);
        QVERIFY2(tables.contains("meeting_history") && tables.contains("local_records"), tables);
        // The crash database where the crash upload looks for it.
        QVERIFY(QFileInfo(home.appData() + QStringLiteral("/crashes")).isDir());

        // Nothing of the web engine or of the local captcha's image code (OpenCV) at start-up.
        QCOMPARE(childrenNamed(pid, QStringLiteral("QtWebEngineProc")), 0);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        for (const char* library : {"libQt5WebEngineCore", "libtessaly_webview", "libopencv", "libtessaly_puzzle"})
            QVERIFY2(!mapped.contains(library), library);

        if (mainWindowPagesBuilt()) {
            // The login window, centred.
            QVERIFY(QTest::qWaitFor([&] {
                for (const XWindow& w : windowsOf(pid))
                    if (w.geometry.size() == QSize(380, 640))
                        return w.geometry.center() == QRect(0, 0, 1920, 1080).center();
                return false;
            }, TestWaits::kEventMs));
        }
        TestEnv::stopProcess(client.get());
    }

    // A stored login goes straight home; the splash stays a little longer.
    void storedLoginGoesHome()
    {
        if (!mainWindowPagesBuilt())
            QSKIP("the main window's pages are not in this tree yet");
        ClientHome home(m_installation);
        {
            ConfigFile* config = ConfigFile::instance();
            config->load(home.appData() + QStringLiteral("/Tessaly.ini"));
            config->setValue(QStringLiteral("version"), QStringLiteral("2.4.2"));
            LoginInfoBean user;
            user.fromJson(SeedData::defaults().value(QStringLiteral("user")).toObject());
            user.parseUserFunction(SeedData::defaults().value(QStringLiteral("assist")).toObject());
            DataCenter::instance()->saveLoginInfoToFile(user.toJson());
            QVERIFY(!DataCenter::instance()->getLoginInfoFromFile().isEmpty());
        }
        // The service's paths the session start reaches; earlier starts of this run count already.
        const QStringList paths{QStringLiteral("/middle/auth/config/uninstall-url"), QStringLiteral("/middle/auth/login/info"),
                                QStringLiteral("/middle/auth/login/assist"), QStringLiteral("/middle/auth/user/setting/info"),
                                QStringLiteral("/middle/client/client/isAlive"),
                                // the meeting page's notice and pending-meeting check
                                QStringLiteral("/middle/sys/env/roll-notice"), QStringLiteral("/middle/meeting/list")};
        QMap<QString, int> before;
        for (const QString& path : paths)
            before[path] = m_service->requests(path).size();

        auto client = home.start();
        const SplashSeen seen = watchSplash(home, client.get());
        // After the splash's 650 ms with a stored login; the upper bound as in freshStart.
        QVERIFY2(seen.goneAfterFinishMs >= 600 && seen.goneAfterFinishMs < TestWaits::kEventMs, QByteArray::number(seen.goneAfterFinishMs));
        // Hidden until the passive check has passed (only shown windows are listed), then the home page.
        QVERIFY(QTest::qWaitFor([&] {
            for (const XWindow& w : windowsOf(client->processId()))
                if (w.geometry.size() == QSize(960, 640))
                    return true;
            return false;
        }, TestWaits::kEventMs));
        for (const QString& path : paths)
            QVERIFY2(QTest::qWaitFor([&] { return m_service->requests(path).size() > before[path]; }, TestWaits::kEventMs), qPrintable(path));
        // The IM channel and the meeting engine log in with the stored record.
        QVERIFY(home.waitFor(QStringLiteral("IM login, appId: 1400000001, userID: 10001"), 1, TestWaits::kEventMs));
        QVERIFY(home.waitFor(QStringLiteral("vuSDK调用接口meetsdkagent::Login结束(0)<--"), 1, TestWaits::kEventMs));
        // The user's meeting settings from the service are in the settings file.
        const QMap<QString, QString> settings{{QStringLiteral("Meeting/enterMeet_stopAudio"), QStringLiteral("true")},
                                              {QStringLiteral("Meeting/enterMeet_openCamera"), QStringLiteral("false")},
                                              {QStringLiteral("Meeting/msgCodeInvite"), QStringLiteral("true")},
                                              {QStringLiteral("Meeting/smart_record"), QStringLiteral("false")}};
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            QVERIFY2(QTest::qWaitFor([&] {
                         const QSettings ini(home.appData() + QStringLiteral("/Tessaly.ini"), QSettings::IniFormat);
                         return ini.value(it.key()).toString() == it.value();
                     }, TestWaits::kEventMs), qPrintable(it.key()));
        TestEnv::stopProcess(client.get());
    }

    void secondStartHandsOver()
    {
        ClientHome home(m_installation);
        auto first = home.start();
        QVERIFY(home.waitFor(QStringLiteral("main_usetime end")));

        // A call-up and a bare start arrive; the second start ends with 0 and writes nothing, and the first
        // instance has its message whole ("db" for a bare start). The first writes its receipt after the
        // answer the second waits for, so the line shows the second did not end by giving up.
        for (const QStringList& args : {QStringList{kCallUp}, QStringList{}}) {
            const QString receipt = QStringLiteral("another start handed over a message of %1 bytes")
                                        .arg(args.isEmpty() ? 2 : args.first().toUtf8().size());
            const int before = home.count(receipt);
            auto second = home.start(args);
            QVERIFY(second->waitForFinished(TestWaits::kEventMs));
            QCOMPARE(second->exitStatus(), QProcess::NormalExit);
            QCOMPARE(second->exitCode(), 0);
            QVERIFY2(home.waitFor(receipt, before + 1, TestWaits::kEventMs), qPrintable(receipt));
        }
        QVERIFY(home.waitFor(QStringLiteral("another start handed over"), 2, TestWaits::kEventMs));
        QCOMPARE(home.count(QStringLiteral("app version: ")), 1);
        if (mainWindowPagesBuilt())
            QVERIFY(home.waitFor(QStringLiteral("system filter num: 31415, random: ******"), 1, TestWaits::kEventMs));
        QCOMPARE(home.count(QStringLiteral("zK8qW")), 0);

        // A stopped first instance: the second gives up after 5 s and still ends with 0.
        const pid_t firstPid = pid_t(first->processId());
        ::kill(firstPid, SIGSTOP);
        QElapsedTimer clock;
        clock.start();
        auto waiting = home.start();
        QVERIFY(waiting->waitForFinished(TestWaits::kEventMs));
        const qint64 elapsed = clock.elapsed();
        ::kill(firstPid, SIGCONT);
        QCOMPARE(waiting->exitCode(), 0);
        QVERIFY2(elapsed >= 4900 && elapsed < 5000 + TestWaits::kEventMs, QByteArray::number(elapsed));

        // After kill -9 the next start is the first instance.
        ::kill(firstPid, SIGKILL);
        first->waitForFinished(5000);
        auto next = home.start();
        QVERIFY(home.waitFor(QStringLiteral("main_usetime end"), 2));
        QCOMPARE(next->state(), QProcess::Running);
        TestEnv::stopProcess(next.get());
    }

    void desktopEntry()
    {
        const QString file = QStringLiteral(TESSALY_BINARY_DIR "/Tessaly.desktop");
        QByteArray out;
        QByteArray err;
        QCOMPARE(TestEnv::runProgram(QStringLiteral("desktop-file-validate"), {file}, &out, &err), 0);
        QVERIFY2(out.isEmpty() && err.isEmpty(), out + err);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("Exec=" TESSALY_PROGRAM " %u\n"));
        QVERIFY(text.contains("MimeType=x-scheme-handler/qvm;\n"));

        // Installed: the program with its libraries, handler and installation file, found by RUNPATH.
        QTemporaryDir prefix;
        QCOMPARE(TestEnv::runProgram(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(TESSALY_BINARY_DIR), QStringLiteral("--prefix"), prefix.path()}, &out, &err, {}, 120000), 0);
        const QString dir = prefix.path() + QStringLiteral("/lib/tessaly/");
        for (const char* name : {"Tessaly", "libFendral.so", "libMeetSdkAgent.so", "crashpad_handler", "TessalyCaptcha", "installation.ini"})
            QVERIFY2(QFile::exists(dir + QLatin1String(name)), name);
        QByteArray dynamic;
        TestEnv::runProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), dir + QStringLiteral("Tessaly")}, &dynamic);
        QVERIFY2(dynamic.contains("RUNPATH") && dynamic.contains("[$ORIGIN]"), dynamic);
        QByteArray ldd;
        TestEnv::runProgram(QStringLiteral("ldd"), {dir + QStringLiteral("Tessaly")}, &ldd);
        QVERIFY2(!ldd.contains("not found") && ldd.contains(dir.toUtf8() + "libFendral.so"), ldd);
        // The captcha helper beside it finds the program's libraries there too.
        QByteArray helperLdd;
        TestEnv::runProgram(QStringLiteral("ldd"), {dir + QStringLiteral("TessalyCaptcha")}, &helperLdd);
        QVERIFY2(!helperLdd.contains("not found") && helperLdd.contains(dir.toUtf8() + "libtessaly_app.so"), helperLdd);
        const QString installed = prefix.path() + QStringLiteral("/share/applications/Tessaly.desktop");
        QCOMPARE(TestEnv::runProgram(QStringLiteral("desktop-file-validate"), {installed}, &out, &err), 0);
        QFile g(installed);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QVERIFY(g.readAll().contains(QStringLiteral("Exec=%1Tessaly %u").arg(dir).toUtf8()));
    }

    void xdgOpenReachesRunningInstance()
    {
        ClientHome home(m_installation);
        QDir().mkpath(home.path(QStringLiteral("data/applications")));
        QVERIFY(QFile::copy(QStringLiteral(TESSALY_BINARY_DIR "/Tessaly.desktop"), home.path(QStringLiteral("data/applications/Tessaly.desktop"))));
        QProcess mime;
        mime.setProcessEnvironment(home.environment());
        mime.start(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QStringLiteral("Tessaly.desktop"), QStringLiteral("x-scheme-handler/qvm")});
        QVERIFY(mime.waitForFinished(TestWaits::kEventMs));
        QCOMPARE(mime.exitCode(), 0);
        QProcess query;
        query.setProcessEnvironment(home.environment());
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/qvm")});
        QVERIFY(query.waitForFinished(TestWaits::kEventMs));
        QCOMPARE(query.readAllStandardOutput().trimmed(), QByteArray("Tessaly.desktop"));

        auto first = home.start();
        QVERIFY(home.waitFor(QStringLiteral("main_usetime end")));
        QProcess open;
        open.setProcessEnvironment(home.environment());
        open.start(QStringLiteral("xdg-open"), {kCallUp});
        // xdg-open runs the program in the foreground after a chain of shell commands to find it.
        QVERIFY(open.waitForFinished(3 * TestWaits::kEventMs));
        QCOMPARE(open.exitCode(), 0);
        QVERIFY(home.waitFor(QStringLiteral("another start handed over"), 1, TestWaits::kEventMs));
        if (mainWindowPagesBuilt())
            QVERIFY(home.waitFor(QStringLiteral("system filter num: 31415"), 1, TestWaits::kEventMs));
        QCOMPARE(home.count(QStringLiteral("app version: ")), 1);
        TestEnv::stopProcess(first.get());
    }

    void runCommandFresh()
    {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SKIP_SETUP"), QStringLiteral("1"));
        env.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(TESSALY_BINARY_DIR));
        env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral(TESSALY_SOURCE_DIR "/scripts/run"), {QStringLiteral("--fresh")});
        QVERIFY(run.waitForStarted(TestWaits::kEventMs));
        QByteArray output;
        qint64 clientPid = 0;
        qint64 servicePid = 0;
        QVERIFY2(QTest::qWaitFor([&] {
            output += run.readAll();
            const QRegularExpressionMatch c = QRegularExpression(QStringLiteral("client pid (\\d+)")).match(QString::fromUtf8(output));
            const QRegularExpressionMatch s = QRegularExpression(QStringLiteral("service pid (\\d+)")).match(QString::fromUtf8(output));
            clientPid = c.hasMatch() ? c.captured(1).toLongLong() : 0;
            servicePid = s.hasMatch() ? s.captured(1).toLongLong() : 0;
            return clientPid > 0 || run.state() == QProcess::NotRunning;
        }, 120000), output);
        QVERIFY2(clientPid > 0 && servicePid > 0, output);
        QVERIFY(processRunning(servicePid));
        // The client shows its windows.
        QVERIFY2(QTest::qWaitFor([&] { return !windowsOf(clientPid).isEmpty(); }, TestWaits::kEventMs), output);
        if (mainWindowPagesBuilt()) {
            QVERIFY(QTest::qWaitFor([&] {
                for (const XWindow& w : windowsOf(clientPid))
                    if (w.geometry.size() == QSize(380, 640) && !w.title.isEmpty())
                        return true;
                return false;
            }, TestWaits::kEventMs));
        }
        // Build progress shows: ninja's own words when all is built, its numbered steps when something was
        // out of date.
        QVERIFY2(output.contains("run: building ")
                     && (output.contains("ninja: ") || QRegularExpression(QStringLiteral("\\[\\d+/\\d+\\] ")).match(QString::fromUtf8(output)).hasMatch()),
                 output);

        // What the run gives its programs, read from the first one's environment.
        QFile environment(QStringLiteral("/proc/%1/environ").arg(clientPid));
        QVERIFY(environment.open(QIODevice::ReadOnly));
        QProcessEnvironment runEnv;
        for (const QByteArray& entry : environment.readAll().split('\0')) {
            const int equals = entry.indexOf('=');
            if (equals > 0)
                runEnv.insert(QString::fromLocal8Bit(entry.left(equals)), QString::fromLocal8Bit(entry.mid(equals + 1)));
        }
        const QString work = runEnv.value(QStringLiteral("TESSALY_RUN_ID"));
        QVERIFY2(QFileInfo(work).isDir(), qPrintable(work));
        const QString installation = runEnv.value(QStringLiteral("TESSALY_INSTALLATION"));
        const auto runLog = [&] {
            QStringList args{TestEnv::supportDir() + QStringLiteral("/read_log.py"), QStringLiteral("--installation"), installation};
            for (const QFileInfo& f : QDir(work + QStringLiteral("/data/Norvane/Tessaly/tslog")).entryInfoList({QStringLiteral("APP_*.log")}, QDir::Files))
                args << f.absoluteFilePath();
            QByteArray text;
            TestEnv::runPython(args, &text);
            return text;
        };

        // A call-up given to a later run without --fresh reaches this run's program; no second service.
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(TESSALY_SOURCE_DIR "/scripts/run"), {QStringLiteral("--"), kCallUp});
        QVERIFY(second.waitForFinished(TestWaits::kEventMs));
        const QByteArray secondOutput = second.readAll();
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(secondOutput.contains("a run is going on") && !secondOutput.contains("service pid"), secondOutput);
        QVERIFY2(QTest::qWaitFor([&] { return runLog().contains("another start handed over"); }, TestWaits::kEventMs), runLog());

        // The program starts itself again as a language switch does: the run follows the new one.
        QProcess again;
        again.setProcessEnvironment(runEnv);
        again.setProgram(QStringLiteral(TESSALY_PROGRAM));
        again.setArguments({QStringLiteral("--restarted=%1").arg(clientPid)});
        qint64 againPid = 0;
        QVERIFY(again.startDetached(&againPid));
        // The new program waits a limited time (10 s) for the old one to end, which a busy machine may
        // outlast; the run must see both at once. It is held until the old one has ended, but only once
        // it runs the program: held between fork and exec, it would be no program of the run's and the
        // run would end with the old one.
        const QString program = QFileInfo(QStringLiteral(TESSALY_PROGRAM)).canonicalFilePath();
        QVERIFY(QTest::qWaitFor([&] { return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(againPid)) == program; },
                                TestWaits::kEventMs));
        ::kill(pid_t(againPid), SIGSTOP);
        ::kill(pid_t(clientPid), SIGTERM);
        QVERIFY(QTest::qWaitFor([&] { return !processRunning(clientPid); }, TestWaits::kEventMs));
        ::kill(pid_t(againPid), SIGCONT);
        QVERIFY2(QTest::qWaitFor([&] {
                     output += run.readAll();
                     return output.contains(QStringLiteral("the program started again (pid %1)").arg(againPid).toUtf8());
                 }, TestWaits::kEventMs), output.right(600) + (processRunning(againPid) ? " (the new one runs)" : " (the new one has ended)"));
        QCOMPARE(run.state(), QProcess::Running);
        QVERIFY(processRunning(servicePid));
        QVERIFY2(QTest::qWaitFor([&] { return !windowsOf(againPid).isEmpty(); }, TestWaits::kEventMs), output.right(300) + runLog().right(600));

        // The last program of the run ends: so does the run, with its service and temporary folders.
        ::kill(pid_t(againPid), SIGTERM);
        QVERIFY2(run.waitForFinished(TestWaits::kEventMs), output + run.readAll());
        QVERIFY(QTest::qWaitFor([&] { return !processRunning(servicePid); }, TestWaits::kEventMs));
        QVERIFY(QTest::qWaitFor([&] { return !processRunning(againPid); }, TestWaits::kEventMs));
        QVERIFY(!QFileInfo::exists(work));
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    if (qgetenv("DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen"); // so that initTestCase can say why it skips
    QApplication app(argc, argv);
    tst_startupprocess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupprocess.moc"
