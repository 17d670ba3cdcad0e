#include "Main/MainWindow.h"
#include "ui_MainWindow.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "IM/NetworkStatusListener.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LogOnBaseWidget.h"
#include "Main/EndSessionWatcher.h"
#include "Main/NewGuideWidget.h"
#include "Main/OpenEventFilter.h"
#include "Main/PageHooks.h"
#include "Main/QtSingleApplication.h"
#include "Main/Tessaly.h"
#include "Meet/Meet.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineSignals.h"
#include "platform/bridge/ExternalConfInfoWnd.h"
#include "QsLog/Logger.h"
#include "Settings/CheckUpdates.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CoveredPopup.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/FirstPaint.h"
#include "Tools/widgets/HoleWidget.h"
#include "Tools/widgets/Loading.h"
#include "Tools/widgets/PromptWidget.h"
#include "Tools/widgets/WidgetWideManager.h"
#include "translation/translateText.h"
#include "Video/InvitaPerson.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {
const QString kProgramVersion = QStringLiteral("2.4.2");

int screenNumberOf(QWidget* window) { return QApplication::desktop()->screenNumber(window); }

// The guide's bubble grows to at least `width`.
void setPromptMinimumWidth(HoleWidget* overlay, int width)
{
    if (QWidget* prompt = overlay->promptWidget())
        prompt->setMinimumWidth(width);
}
}

MainWindow::MainWindow(QWidget* parent, QWidget* splash, std::function<void()> processEnd)
    : MMainWindowBase(parent), ui(new Ui::MainWindow), m_splash(splash), m_processEnd(std::move(processEnd))
{
    ui->setupUi(this);
    setWindowTitle(translateText(QStringLiteral("Tessaly")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    DataCenter* dc = DataCenter::instance();
    dc->mainWindow = this;
    DialogHost::setWindow(this);
    // The shell is the main window the session holds.
    ShellServices::setFinder([]() -> ShellServices* { return DataCenter::instance()->mainWindow.data(); });
    // The pages' handlers of the session's turning points.
    PageHooks::install();
    applyWindowFlags();
    setAttribute(Qt::WA_DeleteOnClose);

    m_floatWidgets = new WidgetWideManager(this);
    setMouseTracking(true);
    // The content drags the window; a page switch waits until the drag has ended.
    setMovable(true);

    setupPages();
    ensureRequest();
    connectSession();
    initTrayIcon();
    setupTimers();

    // The window manager owns the title bar's menu here: there is no Close item of ours to remove.
    trackDpiChanges();

    // The meeting engine keeps this window out of what it shares.
    EngineInvoker::instance()->setTransparentWnd({quintptr(winId())});

    watchSessionEnd();

    if (!hasLaunchUrl())
        requestUninstallUrl();
}

// The home page, the loading overlay and the meeting-information window are made when first needed
// (the home page at the latest once the login page has been painted): the first page appears sooner.
// Pages are made inside the stack that shows them: a styled page moved there afterwards would be
// styled a second time.
void MainWindow::setupPages()
{
    if (m_login)
        return;
    m_login = new LogOnBaseWidget(ui->stackedWidget);
    ui->stackedWidget->insertWidget(0, m_login);
}

Tessaly* MainWindow::homePage()
{
    if (!m_home) {
        m_home = new Tessaly(ui->stackedWidget);
        ui->stackedWidget->insertWidget(1, m_home);
    }
    return m_home;
}

Loading* MainWindow::loadingOverlay()
{
    if (!m_loading) {
        m_loading = new Loading(this);
        m_loading->hide();
    }
    return m_loading;
}

ExternalConfInfoWnd* MainWindow::confInfoWindow()
{
    if (!m_confInfo)
        m_confInfo = new ExternalConfInfoWnd(&DataCenter::instance()->currentMeeting, nullptr);
    return m_confInfo;
}

void MainWindow::connectSession()
{
    DataCenter* dc = DataCenter::instance();
    connect(dc, &DataCenter::switchScreenForMain, this, &MainWindow::slotSwitchScreen);
    connect(dc, &DataCenter::networkLoadingVisiable, this, &MainWindow::networkLoadingVisiable);
    if (dc->application)
        connect(dc->application, &QtSingleApplication::messageReceived, this, &MainWindow::applicationReceiveMessage);
    EngineSignals* engine = EngineSignals::instance();
    connect(engine, &EngineSignals::show_external_confInfoWnd, this, &MainWindow::onShowExternalConfInfo);
    connect(engine, &EngineSignals::notify_kickedOut, this, &MainWindow::notify_kickedOutSlot);
    connect(engine, &EngineSignals::notify_invite, this, &MainWindow::on_notify_invite);
    connect(engine, &EngineSignals::leaveMeeting, this, &MainWindow::on_leave_meeting);
    connect(engine, &EngineSignals::joinHistory, this, &MainWindow::on_joinHistory);
    connect(engine, &EngineSignals::makeLocalRecord, this, &MainWindow::on_make_localRecord);
    connect(dc, &DataCenter::logoutClosePopWindow, this, [this] {
        if (m_guide)
            m_guide->close();
        closeGuideOverlay();
        stopLoading();
    });
}

void MainWindow::setupTimers()
{
    m_switchRetryTimer = new QTimer(this);
    connect(m_switchRetryTimer, &QTimer::timeout, this, [this] {
        if (m_inMoveLoop)
            return;
        m_switchRetryTimer->stop();
        switchToHome(m_pendingOpenJoinPanel);
    });

    m_loadingTimer = new QTimer(this);
    connect(m_loadingTimer, &QTimer::timeout, this, [this] {
        APP_LOG(LOG_INFO, QStringLiteral("Timer show loading"));
        m_loadingTimer->stop();
        Utils::setNetworkLoadingVisible(true);
    });
}

void MainWindow::watchSessionEnd()
{
    // The desktop session's end and the session manager's save request stand for the OS's end messages.
    m_sessionWatcher = new EndSessionWatcher(this);
    connect(m_sessionWatcher, &EndSessionWatcher::sessionEnding, this, [this](int number) {
        endForSession(QStringLiteral("check os: signal %1 ends the session").arg(number));
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        m_fromOs = true;
        APP_LOG(LOG_DEBUG, QStringLiteral("check os: commitDataRequest"));
    });
}

MainWindow::~MainWindow()
{
    // The pages go with QWidget's destructor, after this one: what they still send on their way (a request
    // hides its loading indicator from its destructor) must not reach this window's members, gone by then.
    // Qt drops these connections only in QObject's destructor, after the pages.
    DataCenter::instance()->disconnect(this);
    EngineSignals::instance()->disconnect(this);
    delete m_confInfo;
    delete m_invite.data();
    delete m_guide.data();
    delete ui;
}

HoleWidget* MainWindow::guideOverlay() const { return m_guideOverlay; }

NewGuideWidget* MainWindow::featureGuide() const { return m_guide; }

void MainWindow::applyWindowFlags()
{
    // Qt adds the title and system-menu hints to a customised window with buttons: asked for here too, so
    // that the flags the window has compare equal and an unchanged window is not hidden, given a new
    // mapping and placed again by the window manager at every login.
    const Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (windowFlags() == flags)
        return;
    // New flags give the window a new native window, which Qt places with its area where the frame was:
    // without the old place put back, the window crept up and left by its frame at every login.
    const QRect area = geometry();
    const bool placed = testAttribute(Qt::WA_Moved);
    setWindowFlags(flags);
    if (placed)
        setGeometry(area);
}

void MainWindow::showFirstPage()
{
    DataCenter* dc = DataCenter::instance();
    const QString stored = dc->getLoginInfoFromFile();
    // The record holds tokens and signatures: only the outcome is logged.
    APP_LOG(LOG_DEBUG, QStringLiteral("[MainWindow][showFirstPage] stored login checked, present=%1").arg(stored.isEmpty() ? 0 : 1));
    if (stored.isEmpty()) {
        switchToLogin(true);
        QTimer::singleShot(0, this, [this] { show(); });
        // The meeting engine's reactions look for the home page's meeting page also before a login.
        FirstPaint::then(this, [this] { homePage(); });
        Utils::centerOnPrimaryScreen(this);
    } else {
        APP_LOG(LOG_INFO, QStringLiteral("use time:首页页面渲染=====》开始"));
        const QJsonObject object = QJsonDocument::fromJson(stored.toUtf8()).object();
        auto* record = new LoginInfoBean;
        record->fromJson(object);
        record->parseUserFunction(object);
        dc->adoptUserRecord(record);
        dc->setLoginStatus(1);
        applyWindowFlags();
        showHomePage();
        resizeCentered(960, 640);
        QTimer::singleShot(50, this, [this] { requestLoginInfo(); });
        SoftProbeReport::instance()->init(record->account, record->xlocation);
        centerWithTitleBar();
    }
    auto* detection = new NetworkDetection(this);
    dc->networkDetection = detection;
    connect(detection, &NetworkDetection::currentStatusChanged, this, &MainWindow::onNetStausChanged);
}

void MainWindow::showHomePage() { ui->stackedWidget->setCurrentWidget(homePage()); }

void MainWindow::switchToLogin(bool reportUpdateFailures)
{
    APP_LOG(LOG_INFO, QStringLiteral("[window switch]从主界面切换到登录界面"));
    setupPages();
    ui->stackedWidget->setCurrentWidget(m_login);
    resizeCentered(380, 640);
    NetworkStatusListener::instance()->scheduleSilentCheck(3000);
    m_login->showMainPage();
    if (m_guide)
        m_guide->close();
    QTimer::singleShot(50, this, [reportUpdateFailures] { CheckUpdates::instance()->checkApp(reportUpdateFailures); });
    show();
    APP_LOG(LOG_INFO, QStringLiteral("use time:登录界面渲染====》完成"));
}

void MainWindow::switchToHome(bool openJoinPanel)
{
    m_pendingOpenJoinPanel = openJoinPanel;
    if (m_inMoveLoop) {
        m_switchRetryTimer->start(100);
        return;
    }
    NetworkStatusListener::instance()->scheduleSilentCheck(3000);
    APP_LOG(LOG_INFO, QStringLiteral("[window switch]从登录界面切换到主界面"));
    applyWindowFlags();
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    showHomePage();
    m_home->refreshHome();
    resizeCentered(960, 640);
    if (openJoinPanel && m_home->meetPage())
        m_home->meetPage()->showJoinMeet();
    const QString board = ConfigFile::instance()->value(QStringLiteral("General/board_text"));
    if (board.isEmpty() || board == QLatin1String("true"))
        clipboardReadAllowed = true;
    showFirstRunGuides();
    DataCenter* dc = DataCenter::instance();
    if (dc->userInfo) {
        const LoginVersionInfo offer = dc->userInfo->versionInfo;
        CheckUpdates::check(offer.toJson(), false);
    }
    dc->clipboardWatch = true;
    scheduleOutsideMeetingStart();
    requestUserSetting();
    show();
    APP_LOG(LOG_INFO, QStringLiteral("use time:主界面渲染=====》完成"));
}

void MainWindow::scheduleOutsideMeetingStart()
{
    QTimer::singleShot(500, this, [] { emit DataCenter::instance()->outsideMeetingStart(false); });
}

void MainWindow::resizeCentered(int width, int height)
{
    Utils::resizeAroundCenter(this, QSize(width, height), [this](const QSize& size) {
        setDpiFixedSize(size.width(), size.height());
    });
}

void MainWindow::centerWithTitleBar()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    move(area.left() + (area.width() - frame.width()) / 2,
         area.top() + (area.height() - frame.height()) / 2 - titleBar - 2);
}

bool MainWindow::sameVersion(const QStringList& a, const QStringList& b)
{
    if (a.size() < 3 || b.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (a.at(i).toInt() != b.at(i).toInt())
            return false;
    }
    return true;
}

void MainWindow::showFirstRunGuides()
{
    DataCenter* dc = DataCenter::instance();
    ConfigFile* config = ConfigFile::instance();
    const QString previous = config->value(QStringLiteral("version"));
    // [0] the program's version (set at start-up), [1] the version that ran last.
    QStringList& previousParts = dc->versionParts[1];
    if (!previous.isEmpty())
        previousParts = previous.split(QLatin1Char('.'));
    const QStringList programParts =
        dc->versionParts[0].isEmpty() ? kProgramVersion.split(QLatin1Char('.')) : dc->versionParts[0];
    if (dc->justRegistered) {
        dc->justRegistered = false;
        showGuideStep(2);
    } else if (previousParts.isEmpty()) {
        showGuideStep(2);
    } else if (!sameVersion(previousParts, programParts)) {
        showFeatureGuide(false, false);
    }
    config->setValue(QStringLiteral("version"), kProgramVersion);
}

void MainWindow::showGuideStep(int step)
{
    if (!m_guideOverlay) {
        m_guideOverlay = new HoleWidget(this);
        connect(m_guideOverlay, &HoleWidget::wantGo, this, [this](int going) {
            if (going == 0)
                showGuideStep(1);
            else
                closeGuideOverlay();
        });
    }
    HoleWidget* overlay = m_guideOverlay;
    overlay->move(0, 0);
    overlay->setStep(step);
    overlay->resize(size());
    if (step == 0 || step == 2) {
        overlay->setPromptTitleVisible(false);
        overlay->setPromptContent(tr("点击上方<font color='#0894F7'>【快速发会】</font>按键，可快速发起一场会议，快试试吧！"));
        setPromptMinimumWidth(overlay, 220);
    } else {
        overlay->setPromptTitleVisible(true);
        if (DataCenter::instance()->isEnglish())
            setPromptMinimumWidth(overlay, 390);
        overlay->setPromptTitle(tr("为严格防范诈骗信息传播，会议主题须符合以下规范："));
        overlay->setPromptContent(QStringList{tr("1. 禁止使用逗号、分号、顿号及冒号。"),
                                              tr("2. 禁止出现联系方式、社交账号、链接及金额。"),
                                              tr("3. 如含手机号，将自动屏蔽其中4位。"), tr("请确保主题内容具体明确。")}
                                      .join(QLatin1Char('\n')));
    }
    placeGuideHole(step);
    // The page's layout may still move the button: the hole is taken again once it has settled.
    const int serial = ++m_guideShowSerial;
    QTimer::singleShot(10, this, [this, step, serial] {
        if (!m_guideOverlay || serial != m_guideShowSerial)
            return;
        placeGuideHole(step);
        m_guideOverlay->update();
        m_guideOverlay->show();
        m_guideOverlay->raise();
    });
}

void MainWindow::placeGuideHole(int step)
{
    if (!m_guideOverlay || !m_home || !m_home->meetPage())
        return;
    m_guideOverlay->setHoleRect(m_home->meetPage()->buttonRect(step).adjusted(-8, -8, 8, 8));
}

void MainWindow::closeGuideOverlay()
{
    ++m_guideShowSerial;
    if (m_guideOverlay)
        m_guideOverlay->close();
}

void MainWindow::showFeatureGuide(bool fromMenu, bool modal)
{
    if (!m_guide) {
        // The guide lies on a white cover over this window and starts centred on it.
        NewGuideWidget* guide = nullptr;
        createCoveredPopup(&guide, this, QStringLiteral("background: white;"), false);
        m_guide = guide;
    }
    if (!m_guide->buildPages(fromMenu, modal))
        return;
    m_guide->preparePages();
    const QPoint centre = frameGeometry().center();
    m_guide->move(centre.x() - m_guide->width() / 2, centre.y() - m_guide->height() / 2);
    m_guide->show();
}

QWidget* MainWindow::visibleMeetJoinOrSelf()
{
    Meet* meet = m_home ? m_home->meetPage() : nullptr;
    if (meet && meet->joinPanel && meet->joinPanel->isVisible())
        return meet->joinPanel;
    return this;
}

QWidget* MainWindow::visibleMeetFastOrSelf()
{
    Meet* meet = m_home ? m_home->meetPage() : nullptr;
    if (meet && meet->fastPanel && meet->fastPanel->isVisible())
        return meet->fastPanel;
    return this;
}

void MainWindow::hideFloatWidgets() { m_floatWidgets->hideAll(); }

void MainWindow::hideFloatWidgetsAwayFromCursor() { m_floatWidgets->handleCursor(this); }

void MainWindow::startLoadingTimer(int ms) { m_loadingTimer->start(ms); }

void MainWindow::stopLoading()
{
    m_loadingTimer->stop();
    Utils::setNetworkLoadingVisible(false);
}

void MainWindow::clearSplash() { m_splash = nullptr; }

QWidget* MainWindow::shellWindow() { return this; }

void MainWindow::bringToFront()
{
    if (isMinimized() || !isVisible()) {
        showNormal();
        activateWindow();
    }
    raise();
}

void MainWindow::refreshHome()
{
    if (m_home)
        m_home->refreshHome();
}

void MainWindow::networkLoadingVisiable(QVariant value, bool visible)
{
    if (value.toInt() != 1)
        return;
    if (visible)
        loadingOverlay()->showLoading();
    else if (m_loading)
        m_loading->hideLoading();
}

void MainWindow::applicationReceiveMessage(QString message)
{
    showNormal();
    raise();
    activateWindow();
    if (message == QLatin1String("db"))
        return;
    DataCenter* dc = DataCenter::instance();
    if (dc->openEventFilter)
        dc->openEventFilter->handleUrl(message);
    if (!dc->getLoginInfoFromFile().isEmpty())
        emit dc->outsideMeetingStart(false);
}

void MainWindow::slotSwitchScreen(int screen) { Q_UNUSED(screen); }

void MainWindow::rememberScreen() { m_dragScreen = screenNumberOf(this); }

void MainWindow::reportScreenChange()
{
    const int screen = screenNumberOf(this);
    if (screen == m_dragScreen)
        return;
    m_dragScreen = screen;
    emit DataCenter::instance()->switchScreenForMain(screen);
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::NonClientAreaMouseButtonPress)
        rememberScreen();
    else if (event->type() == QEvent::NonClientAreaMouseButtonRelease)
        reportScreenChange();
    return MMainWindowBase::event(event);
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    m_floatWidgets->handleMouseMove(this, event);
    rememberScreen();
    if (event->button() == Qt::LeftButton)
        m_inMoveLoop = true;
    MMainWindowBase::mousePressEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    reportScreenChange();
    if (event->button() == Qt::LeftButton)
        m_inMoveLoop = false;
    MMainWindowBase::mouseReleaseEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    MMainWindowBase::resizeEvent(event);
    if (m_guideOverlay)
        m_guideOverlay->resize(size());
}

void MainWindow::showEvent(QShowEvent* event)
{
    MMainWindowBase::showEvent(event);
    if (m_firstShow) {
        m_firstShow = false;
        Utils::centerWidget(nullptr, this);
    }
}

void MainWindow::setDpiFixedSize(int width, int height) { MMainWindowBase::setDpiFixedSize(width, height); }
