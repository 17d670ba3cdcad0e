#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "Main/MainUtils.h"
#include "Main/MainWindow.h"
#include "Main/OpenEventFilter.h"
#include "Main/QSplashMainWindow.h"
#include "Main/QtSingleApplication.h"
#include "Main/StorageWarning.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/MeetSdkConfInfo.h"
#include "platform/bridge/WebEngineSetup.h"
#include "PrivateFiles.h"
#include "QsLog/Logger.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/DbSource.h"
#include "Tools/util/DeviceInfo.h"
#include "Tools/widgets/CoveredPopup.h"
#include "Tools/widgets/RasterWindows.h"
#include "translation/LanguageSetup.h"

#include <Fendral.h>
#include <curl/curl.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWindow>
#include <QFont>
#include <QPointer>
#include <QScreen>
#include <QTextCodec>
#include <QThreadPool>

#include <string>

namespace {

const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss.zzz";

// The crash hook's database lives in the app-data folder; without a handler the program runs on.
void startCrashHandler(const QString& folder)
{
    PrivateFiles::makeFolder(folder);
    const std::wstring wide = folder.toStdWString();
    fnFendral(wide.c_str());
}

// "Microsoft Yahei" stands for the CJK font installed here.
void setApplicationFont()
{
    for (const char* family : {"Microsoft Yahei", "Microsoft YaHei UI"})
        QFont::insertSubstitutions(QString::fromLatin1(family), {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(QFont(QStringLiteral("Microsoft Yahei"), 9));
}

// What the application object is made with.
void setApplicationAttributes()
{
    // On X11 the window's pixels go to the server through the connection, not through shared memory: a
    // shared-memory put makes the next paint of the same pixels wait for the server to have read them,
    // one more wake-up for every step of what moves on the home page, while the pixels a step sends are
    // few. Whoever sets the variable keeps his choice.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    qRegisterMetaType<MeetSdkConfInfo>("MeetSdkConfInfo");
    qRegisterMetaType<QList<MeetSdkConfInfo>>("QList<MeetSdkConfInfo>");
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // No Qt::AA_ShareOpenGLContexts here: it makes the application initialise OpenGL at once (about 100 ms
    // and 20 MB with a software renderer). The web engine needs the shared context only with its first
    // view, which makes it then (QWebWidget). Nor windows that can compose OpenGL textures before that view.
    RasterWindows::useForAllWindows();
    QCoreApplication::setApplicationVersion(clientVersion());
}

// The splash window, painted before the start-up steps that follow run without an event loop.
QPointer<QSplashMainWindow> showSplash()
{
    QSplashMainWindow* splashWindow = nullptr;
    createCoveredPopup(&splashWindow, nullptr, QStringLiteral("background: white;"), false);
    QPointer<QSplashMainWindow> splash = splashWindow;
    splash->show();
    // Input and other starts wait.
    const QEventLoop::ProcessEventsFlags onlyWindowEvents = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    QElapsedTimer exposing;
    exposing.start();
    while (splash && !(splash->windowHandle() && splash->windowHandle()->isExposed()) && exposing.elapsed() < 500)
        QCoreApplication::processEvents(onlyWindowEvents, 10);
    if (splash)
        splash->repaint();
    QCoreApplication::processEvents(onlyWindowEvents);
    return splash;
}

// The transfer library, the proxy, resources, font, text codec and language; the language setting
// ("CN") as the meeting engine gets it.
QString setUpRuntime(QtSingleApplication& app)
{
    curl_global_init(CURL_GLOBAL_ALL);
    initProxy();
    initAppResources();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    setApplicationFont();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    const QString language = ConfigFile::instance()->value(QStringLiteral("CN"));
    DataCenter::instance()->languageCode = LanguageSetup::fromSettings().apply(app);
    QThreadPool::globalInstance()->setMaxThreadCount(100);
    return language;
}

void startLogs()
{
    initLogChannels();
    // A new day's engine log folder is announced on the logger's thread; the engine is called from ours.
    Logger::instance()->setDayFolderHandler([](const QString& folder) {
        QMetaObject::invokeMethod(qApp, [folder] { EngineInvoker::instance()->setLogPath(folder); }, Qt::QueuedConnection);
    });
    APP_LOG(LOG_INFO, QStringLiteral("app version: %1").arg(clientVersion()));
    APP_LOG(LOG_DEBUG, QStringLiteral("main_usetime start=%1").arg(QDateTime::currentDateTime().toString(QLatin1String(kTimeFormat))));
}

void setUpSession()
{
    DataCenter* dc = DataCenter::instance();
    dc->init();
    dc->serverInfo.clientVersion = clientVersion();
    dc->serverInfo.serverBaseUrl = InstallationSettings::instance()->value(QStringLiteral("service/base_url"));
    dc->serverInfo.aiHost = DataCenter::aiHostOrigin(InstallationSettings::instance()->value(QStringLiteral("service/ai_host")));
    dc->serverInfo.optionalUpdateIgnored = false;
}

// The main window takes over from the splash. It lives until the process ends: the close handling ends
// the process itself.
QPointer<MainWindow> showMainWindow(const QPointer<QSplashMainWindow>& splash)
{
    QPointer<MainWindow> window = new MainWindow(nullptr, splash);
    DbSource::instance()->init(appDataLocation() + QStringLiteral("/meeting.db"));
    window->showFirstPage();
    APP_LOG(LOG_DEBUG, QStringLiteral("main_usetime end %1").arg(QDateTime::currentDateTime().toString(QLatin1String(kTimeFormat))));

    for (QScreen* screen : QGuiApplication::screens())
        QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, DataCenter::instance(), &DataCenter::logicalDotsPerInchChanged);
    if (splash)
        splash->finish();

    QApplication::setActiveWindow(window);
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    // A restarted instance first lets the old one end, then forgets its command line.
    if (argc >= 2 && waitForRestartMarker(QString::fromLocal8Bit(argv[1])))
        argc = 0;

    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    prepareDataFolders();
    startCrashHandler(appDataLocation() + QStringLiteral("/crashes"));
    setApplicationAttributes();

    QtSingleApplication app(QStringLiteral("Tessaly"), argc, argv);
    DataCenter* dc = DataCenter::instance();
    dc->application = &app;
    dc->programFile = QCoreApplication::applicationFilePath();

    initConfigFile();

    auto* filter = new OpenEventFilter(&app);
    dc->openEventFilter = filter;
    app.installEventFilter(filter);

    const QStringList arguments = QCoreApplication::arguments();
    if (app.isRunning()) {
        app.sendMessage(argc >= 2 && arguments.size() >= 2 ? arguments.at(1) : QStringLiteral("db"), 5000);
        return 0;
    }

    // Settings, logs or the data folder that cannot be written are shown once the windows are up.
    new StorageWarning(&app);

    // Web pages set up their engine when the first one is shown, so none of it costs start-up time: this
    // only records the settings.
    WebEngineSetup::configure();

    QPointer<QSplashMainWindow> splash = showSplash();
    const QString language = setUpRuntime(app);
    startLogs();

    if (argc >= 2 && arguments.size() >= 2)
        filter->handleUrl(arguments.at(1));

    setUpSession();
    initMeetingSdk(language);

    QPointer<MainWindow> window = showMainWindow(splash);
    // The device id starts a child process and waits for it: computed now on a worker thread, it is known
    // before anyone can ask for a login.
    DeviceInfo::prefetch();
    const int code = app.exec();
    delete window.data();
    // Settings saved in the background reach the disk before the process ends.
    ConfigFile::instance()->waitForWrites();
    return code;
}
