// Memory at the home page after an SMS login (whose code needed the web slider) against after a QR login
// (no web page at all): the resident and proportional set sizes (RSS, PSS; /proc/<pid>/smaps_rollup) of
// the client and of every process below it (the captcha helper, the web engine's), summed once the home
// page has settled (8 s, and until no process below is left, at most 40 s). Run under an X server:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/webmemory/bench_webmemory [rounds]
// This driver holds the local service and starts the client (this program with --client) once per login
// and round, the logins alternating; it prints each figure and the ratios of the medians. The SMS login
// runs its slider as the program does, in the captcha helper ("sms"), and for comparison in the client's
// own process ("sms-in-process"). The slider page of both is a stand-in that loads a puzzle as the
// service's page does and reports the success the driver scripted, in place of a drag.
// Target: SMS login at most 1.05 times the QR login (PSS).
#include "../support/Median.h"
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "LocalService.h"
#include "Logon/CaptchaWeb.h"
#include "Logon/CaptchaWebProcess.h"
#include "Logon/LoginMain.h"
#include "Logon/LoginQRCode.h"
#include "Logon/LogOnBaseWidget.h"
#include "Logon/LogonVerification.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "MeetEngineStandIn.h"
#include "OneTimeTokens.h"
#include "platform/bridge/WebEngineSetup.h"
#include "QrCodes.h"
#include "RequestTestService.h"
#include "SliderStandIn.h"
#include "TestEnv.h"
#include "Tools/widgets/CaptchaFactory.h"
#include "VerificationCodes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kClient = "--client";
const QString kNumber = QStringLiteral("13900000002");

// ---- the client ----

// A question to the driver on standard output; the answer comes as the file <dir>/<key>.
QString ask(const QString& dir, const QString& key, const QString& argument = QString())
{
    std::printf("ask %s %s\n", qPrintable(key), qPrintable(argument));
    std::fflush(stdout);
    const QString path = dir + QLatin1Char('/') + key;
    if (!QTest::qWaitFor([&path] { return QFile::exists(path); }, 60000))
        return QString();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString answer = QString::fromUtf8(file.readAll()).trimmed();
    file.close();
    file.remove();
    return answer;
}

bool fail(const char* step)
{
    std::fprintf(stderr, "client: %s failed\n", step);
    return false;
}

QWidget* currentLoginPage(MainWindow& main)
{
    auto* stack = main.loginWindow()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    return stack ? stack->currentWidget() : nullptr;
}

// A button of the landing page, then the consent the landing page asks for.
bool pressWithConsent(MainWindow& main, const char* button)
{
    auto* landing = qobject_cast<LoginMain*>(currentLoginPage(main));
    if (!landing)
        return fail("landing page");
    QTest::mouseClick(landing->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    auto* ok = landing->findChild<QPushButton*>(QStringLiteral("btn_ok"));
    if (ok && ok->isVisible())
        QTest::mouseClick(ok, Qt::LeftButton);
    return true;
}

CaptchaImpl* shownCaptcha()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* captcha = qobject_cast<CaptchaImpl*>(w); captcha && captcha->isVisible())
            return captcha;
    return nullptr;
}

bool smsLogin(MainWindow& main, const QString& dir)
{
    if (!pressWithConsent(main, "btn_smscode"))
        return false;
    auto* page = qobject_cast<LogonVerification*>(currentLoginPage(main));
    if (!page)
        return fail("sms page");
    auto* phone = page->findChild<QLineEdit*>(QStringLiteral("lineEdit_num"));
    phone->clear();
    QTest::keyClicks(phone, kNumber);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton_verification")), Qt::LeftButton);
    if (!QTest::qWaitFor([] { return shownCaptcha() != nullptr; }, 20000))
        return fail("captcha");
    // The stand-in slider page reports its success once its puzzle has loaded; the code request follows.
    auto* sent = page->findChild<QPushButton*>(QStringLiteral("pushButton_send"));
    if (!QTest::qWaitFor([sent] { return sent->isVisible(); }, 120000))
        return fail("code request");
    QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd")), ask(dir, QStringLiteral("code"), kNumber));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton_logOn")), Qt::LeftButton);
    return true;
}

bool qrLogin(MainWindow& main, const QString& dir)
{
    if (!pressWithConsent(main, "btn_qrcode"))
        return false;
    LoginQRCode* qr = nullptr;
    const bool shown = QTest::qWaitFor(
        [&main, &qr] {
            qr = main.loginWindow()->findChild<LoginQRCode*>();
            return qr && qr->isVisible() && !qr->currentCode().isEmpty();
        },
        20000);
    if (!shown)
        return fail("qr code");
    ask(dir, QStringLiteral("confirm"), kNumber);
    return true;
}

int runClient(const QString& mode, const QString& installation, const QString& baseUrl, const QString& dir)
{
    InstallationSettings::instance()->load(installation);
    ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
    AppLog::open();
    DataCenter* dc = DataCenter::instance();
    dc->init();
    dc->serverInfo.serverBaseUrl = baseUrl;
    dc->serverInfo.clientVersion = QStringLiteral("2.4.2");
    dc->languageCode = QStringLiteral("zh-CN");
    WebEngineSetup::configure();
    if (mode == QLatin1String("sms"))
        CaptchaFactory::setMaker([](QWidget* parent) { return new CaptchaWebProcess(QStringLiteral(TESSALY_CAPTCHA_HELPER_FILE), parent); });
    else
        CaptchaFactory::setMaker([](QWidget* parent) { return new CaptchaWeb(parent); });
    if (!MeetEngineStandIn::start()) {
        fail("engine stand-in");
        return 2;
    }
    MainWindow main;
    dc->mainWindow = &main;
    main.showFirstPage();
    if (!QTest::qWaitForWindowExposed(&main)
        || !QTest::qWaitFor([&main] { return qobject_cast<LoginMain*>(currentLoginPage(main)) != nullptr; }, 20000)) {
        fail("login window");
        return 2;
    }
    if (!(mode == QLatin1String("qr") ? qrLogin(main, dir) : smsLogin(main, dir)))
        return 2;
    const bool home = QTest::qWaitFor(
        [&main, dc] {
            auto* stack = qobject_cast<QStackedWidget*>(main.homePage()->parentWidget());
            return dc->loginStatus() == 1 && stack && stack->currentWidget() == main.homePage() && !main.loginWindow()->isVisible();
        },
        30000);
    if (!home) {
        fail("home page");
        return 2;
    }
    ask(dir, QStringLiteral("done"));
    dc->stopHeartbeat();
    return 0;
}

// ---- the driver ----

// Resident (RSS) and proportional (PSS) sizes. PSS splits shared pages among the processes that map
// them, so it shifts with whatever else runs on the machine; RSS of a lone client does not.
struct Size
{
    double rssMb = 0;
    double pssMb = 0;
    double anonymousMb = 0;  // of the RSS: the heap and other anonymous pages; the rest is mapped files
    Size& operator+=(const Size& o)
    {
        rssMb += o.rssMb;
        pssMb += o.pssMb;
        anonymousMb += o.anonymousMb;
        return *this;
    }
};

struct Memory
{
    Size client;
    Size below;   // the processes below the client: the web engine's
    int processesBelow = 0;
    Size total() const
    {
        Size t = client;
        t += below;
        return t;
    }
};

Size sizeOf(qint64 pid)
{
    Size size;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return size;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const double mb = line.mid(4).trimmed().split(' ').at(0).toDouble() / 1024.0;
        if (line.startsWith("Rss:"))
            size.rssMb = mb;
        else if (line.startsWith("Pss:"))
            size.pssMb = mb;
        else if (line.startsWith("Anonymous:"))
            size.anonymousMb = line.mid(10).trimmed().split(' ').at(0).toDouble() / 1024.0;
    }
    return size;
}

// Every process below `root`.
QList<qint64> descendants(qint64 root)
{
    QMultiMap<qint64, qint64> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            children.insert(rest.at(1).toLongLong(), entry.toLongLong());
    }
    QList<qint64> found;
    QList<qint64> open{root};
    while (!open.isEmpty()) {
        for (qint64 child : children.values(open.takeFirst())) {
            found.append(child);
            open.append(child);
        }
    }
    return found;
}

Memory measure(qint64 pid)
{
    Memory m;
    m.client = sizeOf(pid);
    for (qint64 child : descendants(pid)) {
        m.below += sizeOf(child);
        ++m.processesBelow;
    }
    return m;
}

void answer(const QString& dir, const QString& key, const QString& text)
{
    QFile file(dir + QStringLiteral("/.") + key);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    file.close();
    file.rename(dir + QLatin1Char('/') + key);
}

bool runLogin(RequestTestService& env, const QString& installation, const QString& mode, Memory* memory)
{
    if (mode != QLatin1String("qr"))
        SliderStandIn::scriptSolved(env.service);
    QTemporaryDir dir;
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QCoreApplication::applicationFilePath(),
                 {QString::fromLatin1(kClient), mode, installation, env.service.baseUrl(), dir.path()});
    if (!client.waitForStarted())
        return false;
    QElapsedTimer limit;
    limit.start();
    while (client.state() == QProcess::Running && limit.elapsed() < 180000) {
        if (!client.canReadLine()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            client.waitForReadyRead(20);
            continue;
        }
        const QStringList words = QString::fromUtf8(client.readLine()).trimmed().split(QLatin1Char(' '));
        if (words.size() < 2 || words.at(0) != QLatin1String("ask"))
            continue;
        const QString& key = words.at(1);
        if (key == QLatin1String("code")) {
            answer(dir.path(), key, env.service.codes().lastCode(QStringLiteral("login"), words.value(2)));
        } else if (key == QLatin1String("confirm")) {
            env.service.runConsoleLine(QStringLiteral("qr-scan last"));
            env.service.runConsoleLine(QStringLiteral("qr-confirm last ") + words.value(2));
            answer(dir.path(), key, QStringLiteral("ok"));
        } else if (key == QLatin1String("done")) {
            // The home page settles: the session's first requests, a web engine letting its processes go.
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 8000 || (measure(client.processId()).processesBelow > 0 && settle.elapsed() < 40000))
                QTest::qWait(200);
            *memory = measure(client.processId());
            answer(dir.path(), key, QStringLiteral("ok"));
        }
    }
    client.waitForFinished(30000);
    return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0 && memory->client.rssMb > 0;
}

double median(const QList<double>& values)
{
    return values.isEmpty() ? 0 : medianOf(std::vector<double>(values.begin(), values.end()));
}

int runDriver(int rounds)
{
    RequestTestService env;
    QString error;
    if (!env.startSession(&error, true)) {
        std::fprintf(stderr, "local service: %s\n", qPrintable(error));
        return 1;
    }
    const QString installation = TestEnv::writeInstallation(
        {{QStringLiteral("service/ca_bundle"), env.service.caFile()},
         {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(env.service.publicKeyLine())},
         {QStringLiteral("service/web_origin"), env.service.baseUrl()},
         {QStringLiteral("report/app_id"), QStringLiteral("tessaly-bench-app")},
         {QStringLiteral("report/signing_key"), QStringLiteral("report-signing-key-for-bench")},
         {QStringLiteral("probe/app_code"), QStringLiteral("probe-bench")}});
    qputenv("TESSALY_WEBVIEW_MODULE", TESSALY_WEBVIEW_MODULE_FILE);
    // Two SMS logins of the one number follow each other.
    env.service.codes().setResendGapMs(0);
    QMap<QString, QList<double>> rss;
    QMap<QString, QList<double>> pss;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& mode : {QStringLiteral("sms"), QStringLiteral("sms-in-process"), QStringLiteral("qr")}) {
            Memory m;
            if (!runLogin(env, installation, mode, &m)) {
                std::fprintf(stderr, "%s login did not reach the home page\n", qPrintable(mode));
                return 1;
            }
            std::printf("round %d %-14s: RSS %6.1f MB, PSS %6.1f MB (client RSS %6.1f / PSS %6.1f, RSS anonymous %6.1f / files %6.1f; "
                        "%d processes below: RSS %6.1f / PSS %6.1f)\n",
                        round + 1, qPrintable(mode), m.total().rssMb, m.total().pssMb, m.client.rssMb, m.client.pssMb,
                        m.client.anonymousMb, m.client.rssMb - m.client.anonymousMb, m.processesBelow, m.below.rssMb, m.below.pssMb);
            std::fflush(stdout);
            rss[mode].append(m.total().rssMb);
            pss[mode].append(m.total().pssMb);
        }
    }
    for (const auto& [name, figures] : {std::make_pair("RSS", rss), std::make_pair("PSS", pss)}) {
        const double qr = median(figures.value(QStringLiteral("qr")));
        for (const QString& sms : {QStringLiteral("sms"), QStringLiteral("sms-in-process")}) {
            const double value = median(figures.value(sms));
            std::printf("median %s at the home page: %s login %.1f MB, QR login %.1f MB, ratio %.2f%s\n", name, qPrintable(sms), value, qr,
                        qr > 0 ? value / qr : 0.0, sms == QLatin1String("sms") ? " (target <= 1.05)" : " (the slider in the client)");
        }
    }
    env.service.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], kClient) == 0)
        return runClient(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                         QString::fromLocal8Bit(argv[5]));
    return runDriver(argc > 1 ? std::max(1, atoi(argv[1])) : 3);
}
