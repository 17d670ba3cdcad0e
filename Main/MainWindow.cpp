#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "IM/ImSDK.h"
#include "IM/NetworkStatusListener.h"
#include "Logon/LoginInfoBean.h"
#include "Logon/LogOnBaseWidget.h"
#include "Main/EndSessionWatcher.h"
#include "Main/NewGuideWidget.h"
#include "Main/OpenEventFilter.h"
#include "Main/QtSingleApplication.h"
#include "Main/Tessaly.h"
#include "Meet/Meet.h"
#include "platform/bridge/defBrowserWarning.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineSignals.h"
#include "platform/bridge/EngineWindows.h"
#include "platform/bridge/ExternalConfInfoWnd.h"
#include "platform/bridge/StandInCalls.h"
#include "platform/os/LaunchUrlStore.h"
#include "QsLog/Logger.h"
#include "Settings/CheckUpdates.h"
#include "Settings/DialogPay.h"
#include "Tools/CoveredPopup.h"
#include "Tools/DbSource.h"
#include "Tools/HoleWidget.h"
#include "Tools/HttpRequrest.h"
#include "Tools/Loading.h"
#include "Tools/LocalRecordScan.h"
#include "Tools/LogRedactor.h"
#include "Tools/LogReport.h"
#include "Tools/PromptWidget.h"
#include "Tools/RoundShadowMenuFt.h"
#include "Tools/TipsWidgetSingle.h"
#include "Tools/Utils.h"
#include "Tools/WidgetWideManager.h"
#include "translation/translateText.h"
#include "Video/InvitaPerson.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWindow>

#include <unistd.h>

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

// ============================================================================================
// Construction, pages and helpers
// ============================================================================================

MainWindow::MainWindow(QWidget* parent, QWidget* splash)
    : MMainWindowBase(parent), ui(new Ui::MainWindow), m_splash(splash)
{
    ui->setupUi(this);
    m_confInfo = new ExternalConfInfoWnd(nullptr);
    setWindowTitle(translateText(QStringLiteral("Tessaly")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    DataCenter* dc = DataCenter::instance();
    dc->mainWindow = this;
    applyWindowFlags();
    setAttribute(Qt::WA_DeleteOnClose);

    m_floatWidgets = new WidgetWideManager(this);
    setMouseTracking(true);
    // The content drags the window; a page switch waits until the drag has ended.
    setMovable(true);

    m_login = new LogOnBaseWidget(this);
    ui->stackedWidget->insertWidget(0, m_login);
    m_home = new Tessaly(this);
    ui->stackedWidget->insertWidget(1, m_home);

    m_loading = new Loading(this);
    m_loading->hide();

    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &MainWindow::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &MainWindow::handleHttpResponse);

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

    initTrayIcon();

    m_switchRetryTimer = new QTimer(this);
    connect(m_switchRetryTimer, &QTimer::timeout, this, [this] {
        if (m_inMoveLoop)
            return;
        m_switchRetryTimer->stop();
        switchToHome(m_pendingOpenJoinPanel);
    });

    // The window manager owns the title bar's menu here: there is no Close item of ours to remove.
    trackDpiChanges();

    m_loadingTimer = new QTimer(this);
    connect(m_loadingTimer, &QTimer::timeout, this, [this] {
        APP_LOG(LOG_INFO, QStringLiteral("Timer show loading"));
        m_loadingTimer->stop();
        Utils::setNetworkLoadingVisible(true);
    });

    connect(dc, &DataCenter::logoutClosePopWindow, this, [this] {
        if (m_guide)
            m_guide->close();
        closeGuideOverlay();
        stopLoading();
    });

    // The meeting engine keeps this window out of what it shares.
    EngineInvoker::instance()->setTransparentWnd({quintptr(winId())});

    // The desktop session's end and the session manager's save request stand for the OS's end messages.
    m_sessionWatcher = new EndSessionWatcher(this);
    connect(m_sessionWatcher, &EndSessionWatcher::sessionEnding, this, [this](int number) {
        endForSession(QStringLiteral("check os: signal %1 ends the session").arg(number));
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        m_fromOs = true;
        APP_LOG(LOG_DEBUG, QStringLiteral("check os: commitDataRequest"));
    });

    if (!hasLaunchUrl())
        requestUninstallUrl();
}

MainWindow::~MainWindow()
{
    delete m_confInfo;
    delete m_invite.data();
    delete m_guide.data();
    delete ui;
}

HoleWidget* MainWindow::guideOverlay() const { return m_guideOverlay; }

NewGuideWidget* MainWindow::featureGuide() const { return m_guide; }

void MainWindow::applyWindowFlags()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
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

void MainWindow::showHomePage()
{
    if (!m_home) {
        m_home = new Tessaly(this);
        ui->stackedWidget->insertWidget(1, m_home);
    }
    ui->stackedWidget->setCurrentWidget(m_home);
}

void MainWindow::switchToLogin(bool reportUpdateFailures)
{
    APP_LOG(LOG_INFO, QStringLiteral("[window switch]从主界面切换到登录界面"));
    hide();
    if (!m_login) {
        m_login = new LogOnBaseWidget(this);
        ui->stackedWidget->insertWidget(0, m_login);
    }
    ui->stackedWidget->setCurrentWidget(m_login);
    resizeCentered(380, 640);
    NetworkStatusListener::instance()->scheduleSilentCheck(3000);
    m_login->showMainPage();
    if (m_guide)
        m_guide->close();
    QTimer::singleShot(50, this, [reportUpdateFailures] { CheckUpdates::checkApp(reportUpdateFailures); });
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
    // Traced too, so the engine's call sequences can be checked.
    StandInCalls::record(QStringLiteral("MainWindow::stopLoading"));
    m_loadingTimer->stop();
    Utils::setNetworkLoadingVisible(false);
}

void MainWindow::clearSplash() { m_splash = nullptr; }

void MainWindow::networkLoadingVisiable(QVariant value, bool visible)
{
    if (value.toInt() != 1)
        return;
    if (visible)
        m_loading->showLoading();
    else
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

// ============================================================================================
// Meeting end, tray and closing
// ============================================================================================

namespace {
std::function<void()>& processEnd()
{
    static std::function<void()> end;
    return end;
}
}

void MainWindow::setProcessEndForTesting(std::function<void()> end) { processEnd() = std::move(end); }

void MainWindow::endProcess()
{
    // The event loop is not left, so nothing else would write the log's queue.
    Logger::instance()->flush();
    if (processEnd()) {
        processEnd()();
        return;
    }
    ::_exit(0);
}

RoundShadowMenuFt* MainWindow::trayMenu() const { return m_trayMenu; }

InvitaPerson* MainWindow::inviteWindow() const { return m_invite; }

void MainWindow::setQuitFlag(bool quit) { m_quitFlag = quit; }

void MainWindow::quitApp()
{
    m_quitFlag = true;
    close();
}

void MainWindow::restartApp()
{
    const QStringList arguments{QStringLiteral("--restarted=%1").arg(QCoreApplication::applicationPid())};
    if (!DataCenter::instance()->startDetached(QCoreApplication::applicationFilePath(), arguments)) {
        // Without a new process, quitting would leave the user with no program at all.
        APP_LOG(LOG_ERROR, QStringLiteral("restartApp: the new process did not start, staying"));
        return;
    }
    quitApp();
}

void MainWindow::hideTrayIcon()
{
    if (m_tray)
        m_tray->hide();
}

void MainWindow::closeInviteWindow()
{
    // Traced too, so the engine's call sequences can be checked.
    StandInCalls::record(QStringLiteral("MainWindow::closeInviteWindow"));
    if (!m_invite)
        return;
    if (QWidget* picker = m_invite->contactPicker())
        picker->hide();
    m_invite->close();
}

void MainWindow::initTrayIcon()
{
    m_tray = new QSystemTrayIcon(this);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray->setIcon(QIcon(QStringLiteral(":/res/logo/32.png")));
    m_tray->setToolTip(translateText(QStringLiteral("Tessaly")));

    auto* menu = new RoundShadowMenuFt(this);
    m_trayMenu = menu;
    const bool english = ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US");
    menu->setItemWidth(english ? 160 : 110, true);
    menu->addItem(translateText(QStringLiteral("切换语言")), 0, true);
    menu->addItem(translateText(QStringLiteral("退出")), 1);
    // Each language's own name, whatever the language in use.
    menu->addSubItem(QStringLiteral("简体中文"), 2);
    menu->addSubItem(QStringLiteral("English"), 3);
    menu->setSubItemChecked(english ? 3 : 2, true);
    connect(menu, &RoundShadowMenuFt::itemClicked, this, [this](int id) {
        if (id == 1)
            quitApp();
        else if (id == 2)
            switchLanguage(0);
        else if (id == 3)
            switchLanguage(1);
    });
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            showNormal();
            activateWindow();
        } else if (reason == QSystemTrayIcon::Context) {
            showTrayMenu();
        }
    });
    m_tray->show();
}

void MainWindow::showTrayMenu()
{
    if (!m_trayMenu)
        return;
    const QPoint cursor = QCursor::pos();
    const QSize menu = m_trayMenu->size();
    QRect area(0, 0, 1920, 1080);
    if (QScreen* screen = QGuiApplication::screenAt(cursor))
        area = screen->geometry();
    else if (QScreen* primary = QGuiApplication::primaryScreen())
        area = primary->geometry();
    // Bottom-left corner at the cursor, kept inside the screen.
    int x = cursor.x();
    int y = cursor.y() - menu.height();
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    if (x + menu.width() > right)
        x = right - menu.width();
    if (y + menu.height() > bottom)
        y = bottom - menu.height();
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    m_trayMenu->popupAt(QPoint(x, y));
}

void MainWindow::switchLanguage(int index)
{
    const QString code = index == 0 ? QStringLiteral("CN") : QStringLiteral("US");
    if (code == ConfigFile::instance()->value(QStringLiteral("CN")))
        return;
    TipsWidgetSingle* tips = TipsWidgetSingle::instance();
    if (DataCenter::instance()->isInMeeting()) {
        tips->showTipsWithCallback(QString(), translateText(QStringLiteral("当前正在会议中，无法切换语言。")),
                                   translateText(QStringLiteral("确定")), QString(), nullptr, this, true, false);
        return;
    }
    tips->showTipsWithCallback(translateText(QStringLiteral("Tessaly需要重启来切换语言设置")),
                               translateText(QStringLiteral("修改语言设置")), translateText(QStringLiteral("取消")),
                               translateText(QStringLiteral("确定")),
                               [this, code](int button) {
                                   if (button != 1)
                                       return;
                                   ConfigFile::instance()->setValue(QStringLiteral("CN"), code);
                                   restartApp();
                               },
                               this, true, false);
}

void MainWindow::onShowExternalConfInfo(int x, int y)
{
    m_confInfo->updateUI();
    m_confInfo->show();
    m_confInfo->activateWindow();
    m_confInfo->move(x + 3, y + 8);
    m_confInfo->raise();
}

void MainWindow::notify_kickedOutSlot()
{
    // Closing the box leads to the login page: the user is signed out and the home page is of no use.
    DataCenter::instance()->logoutWithReason(QStringLiteral("relogin notify_kickedOutSlot"));
}

void MainWindow::on_notify_invite() { showInviteWindow(); }

void MainWindow::showInviteWindow()
{
    if (!m_invite) {
        m_invite = new InvitaPerson(nullptr);
        connect(m_invite, &InvitaPerson::hideSignal, this, &MainWindow::releaseEngineWindows);
    }
    QWidget* frame = EngineWindows::find(QLatin1String(EngineWindows::FrameWork));
    QWidget* mask = EngineWindows::find(QLatin1String(EngineWindows::ConfMask));
    QWidget* participants = EngineWindows::find(QLatin1String(EngineWindows::Participant));
    if (!mask)
        return;
    QWidget* anchor = frame;
    if (DataCenter::instance()->sharingActive && participants)
        anchor = participants;
    if (!anchor)
        anchor = mask;
    // The anchor's window rectangle in device pixels.
    const double anchorRatio = anchor->devicePixelRatioF();
    const QRect logical = anchor->frameGeometry();
    const QRectF r(logical.x() * anchorRatio, logical.y() * anchorRatio, logical.width() * anchorRatio,
                   logical.height() * anchorRatio);

    m_invite->loadMeetingLinks();
    if (!m_invite->windowHandle())
        m_invite->winId();
    if (QWindow* window = m_invite->windowHandle())
        window->setTransientParent(anchor->windowHandle());
    m_invite->show();

    const double d = m_invite->devicePixelRatioF();
    int x = int(r.left());
    int y = int(r.top());
    if (d > 0) {
        x = int((r.left() + (r.width() - m_invite->width() * d) / 2) / d);
        y = int((r.top() + (r.height() - m_invite->height() * d) / 2) / d);
    }
    m_invite->move(x, y);
}

void MainWindow::releaseEngineWindows()
{
    if (QWidget* mask = EngineWindows::find(QLatin1String(EngineWindows::ConfMask))) {
        mask->setEnabled(true);
        mask->raise();
    }
    for (const char* windowClass : {EngineWindows::FrameWork, EngineWindows::Participant}) {
        if (QWidget* w = EngineWindows::find(QLatin1String(windowClass)))
            w->setEnabled(true);
    }
    if (m_invite && m_invite->windowHandle())
        m_invite->windowHandle()->setTransientParent(nullptr);
}

QString MainWindow::leaveMessage(int reason)
{
    auto formatted = [reason](const QString& text) { return QStringLiteral("%1（HW%2）").arg(text).arg(reason); };
    switch (reason) {
    case 414100074:
        return tr("主持人已结束会议");
    case 1:
        return formatted(tr("会议已结束"));
    case 2:
        return formatted(tr("您已被主持人移出会议"));
    case 3:
        return formatted(tr("网络中断，呼叫已断开"));
    case 4:
        return formatted(tr("网络异常，呼叫已断开"));
    case 5:
        return formatted(tr("企业购买的会议资源（人数限制）已达上限，请联系管理员"));
    case 7:
        return EngineInvoker::instance()->errorMessage(20008);
    case 8:
        return formatted(tr("会议已锁定"));
    case 9:
        return formatted(tr("当前会议还未召开，请耐心等待"));
    case -1:
    case 11:
    case 429:
    case 412100042:
    case 414100064:
        return formatted(tr("服务暂时开小差了，工程师正在全力修复！请联系客服"));
    default:
        return EngineInvoker::instance()->errorMessage(reason);
    }
}

void MainWindow::saveLocalRecords(const QList<LocalRecordRow>& rows)
{
    for (const LocalRecordRow& row : rows) {
        APP_LOG(LOG_INFO, QStringLiteral("Save to db:%1, %2, %3").arg(row.confUuid, row.meetingId, row.recordPath));
        emit EngineSignals::instance()->makeLocalRecord(row.confUuid, row.meetingId, row.recordPath);
    }
}

void MainWindow::on_leave_meeting(int reason)
{
    if (reason != 0)
        Utils::showToast(leaveMessage(reason), this);
    closeInviteWindow();
    DataCenter* dc = DataCenter::instance();
    emit dc->enterMeetingBtnEnable(true);

    // Only the recordings need the meeting's id; the rest of the meeting's end runs without one.
    const QString meetingId = dc->currentConfId;
    const QString confUuid = dc->currentConfAltId;
    if (meetingId.isEmpty()) {
        APP_LOG(LOG_INFO, QStringLiteral("on_leave_meeting return > confId is empty"));
    } else {
        const QList<LocalRecordRow> rows = dc->findLocalRecords();
        saveLocalRecords(rows);
        if (rows.isEmpty()) {
            APP_LOG(LOG_INFO, QStringLiteral("不得不启用延迟检测"));
            // The ids read now: by then the current meeting has been reset or another one runs.
            QTimer::singleShot(1000, this, [this, meetingId, confUuid] {
                saveLocalRecords(LocalRecordScan::find(EngineInvoker::instance()->getUserSavePath(), meetingId, confUuid));
            });
        }
    }

    ImSDK::instance()->quitGroup(QString());
    QTimer::singleShot(500, this, [this] {
        show();
        raise();
        activateWindow();
        Utils::restoreWindow(this);
    });
    dc->currentMeeting.reset();
}

void MainWindow::on_joinHistory(QString meetingNumber, QString subject)
{
    DbSource::instance()->addMeetingHistory(meetingNumber, subject);
}

void MainWindow::on_make_localRecord(QString confId, QString meetingNumber, QString path)
{
    DbSource::instance()->addLocalRecord(confId, meetingNumber, path);
}

void MainWindow::endForSession(const QString& why)
{
    m_fromOs = true;
    APP_LOG(LOG_DEBUG, why);
    endProcess();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    APP_LOG(LOG_DEBUG, QStringLiteral("check os: closeEvent fromOs=%1").arg(m_fromOs ? 1 : 0));
    if (m_fromOs || qApp->isSavingSession()) {
        endProcess();
        event->ignore();
        return;
    }
    event->ignore();

    const QString systemTray = ConfigFile::instance()->value(QStringLiteral("General/systemtray"));
    const bool quitToo = systemTray.isEmpty() ? false : QVariant(systemTray).toBool();
    if (DataCenter::instance()->loginStatus() != 1 || quitToo || m_quitFlag) {
        m_quitFlag = false;
        hideTrayIcon();
        SoftProbeReport::instance()->exitProbe();
        ImSDK::instance()->logout();
        EngineInvoker::instance()->exit();
        // The crash upload is asked to stop, never terminated: a half-written report stays for next time.
        DataCenter::instance()->endCrashUpload(1000);
        hide();
        APP_LOG(LOG_INFO, QStringLiteral("closeEvent: the program ends"));
        endProcess();
        return;
    }
    // Without a tray to come back through, the window only goes to the task bar.
    if (m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    return MMainWindowBase::nativeEvent(eventType, message, result);
}

// ============================================================================================
// Server requests and web pages
// ============================================================================================

namespace {
const QString kUninstallUrlTag = QStringLiteral("GETURL");
const QString kLoginInfoTag = QStringLiteral("UPDATE_USER_LOGINFO");
const QString kUserSettingTag = QStringLiteral("USER_SETTING");
const QString kSysConfigTag = QStringLiteral("GETCONFIG");
const QString kCheckUpdateTag = QStringLiteral("CHECK_UPDATE");
const QString kOrderSourceId = QStringLiteral("100001");
const QSize kPageSize(1280, 800);

QJsonObject clientBody()
{
    return {{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
            {QStringLiteral("version"), DataCenter::instance()->serverInfo.clientVersion}};
}

QString serverUrl(const QString& path) { return DataCenter::instance()->serverInfo.serverBaseUrl + path; }
}

HttpRequrest* MainWindow::ensureRequest()
{
    if (!m_request) {
        m_request = new HttpRequrest(this);
        connect(m_request, &HttpRequrest::response, this, &MainWindow::handleHttpResponse);
        connect(m_request, &HttpRequrest::requestFail, this, &MainWindow::handleHttpResponse);
    }
    return m_request;
}

bool MainWindow::hasLaunchUrl() { return LaunchUrlStore::hasLaunchUrl(); }

bool MainWindow::writeLaunchUrl(const QString& url) { return LaunchUrlStore::writeLaunchUrl(url); }

void MainWindow::requestUninstallUrl()
{
    ensureRequest()->post(serverUrl(QStringLiteral("/middle/auth/config/uninstall-url")), clientBody(), kUninstallUrlTag, true);
}

void MainWindow::requestUserSetting()
{
    ensureRequest()->post(serverUrl(QStringLiteral("/middle/auth/user/setting/info")), QJsonObject(), kUserSettingTag, true);
}

void MainWindow::requestLoginInfo()
{
    auto* options = new QVariantMap{{QStringLiteral("_net_failed_hide_common"), true},
                                    {QStringLiteral("_NET_403_404_CALLBACK_"), true},
                                    {QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true}};
    ensureRequest()->post(serverUrl(QStringLiteral("/middle/auth/login/info")), QJsonObject(), kLoginInfoTag, true, options);
}

void MainWindow::requestSysConfig(bool open)
{
    if (!open) {
        if (m_orderPage)
            m_orderPage->close();
        return;
    }
    if (m_orderManageUrl.isEmpty())
        ensureRequest()->post(serverUrl(QStringLiteral("/middle/sys/config")), QJsonObject(), kSysConfigTag, false);
    else
        openOrderManage();
}

QString MainWindow::withToken(const QString& url, const QList<QPair<QString, QString>>& extra, const QString& token)
{
    QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
        return QString();
    QUrlQuery query(address);
    // Values go in encoded, so "&", "=", "+" or "#" inside them stay part of the value.
    const auto add = [&query](const QString& key, const QString& value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    for (const auto& item : extra)
        add(item.first, item.second);
    add(QStringLiteral("token"), token);
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

void MainWindow::openIotMall(bool open)
{
    if (!open) {
        if (m_mallPage)
            m_mallPage->close();
        return;
    }
    const QString url = withToken(LogReport::webOrigin() + QStringLiteral("/pc/iot/index"), {},
                                  DataCenter::instance()->accessToken());
    if (url.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("套餐页面地址不是https地址，不打开"));
        return;
    }
    if (useEmbeddedPage(url))
        openPage(m_mallPage, url, tr("套餐选择"));
}

void MainWindow::openOrderManage()
{
    if (m_orderManageUrl.isEmpty())
        return;
    APP_LOG(LOG_DEBUG, QStringLiteral("订单管理页面:") + LogRedactor::redactUrl(m_orderManageUrl));
    if (useEmbeddedPage(m_orderManageUrl))
        openPage(m_orderPage, m_orderManageUrl, tr("订单管理"));
}

void MainWindow::openPage(QPointer<DialogPay>& page, const QString& url, const QString& title)
{
    // Closing the dialog destroys it (its own close handling); the QPointer then forgets it.
    if (!page)
        page = new DialogPay(url, kPageSize.width(), kPageSize.height(), this);
    page->setTitle(title);
    page->show();
}

bool MainWindow::useEmbeddedPage(const QString& url)
{
    if (!Utils::isPreWindows10())
        return true;
    QString browser;
    bool isInternetExplorer = false;
    const bool found = Utils::defaultBrowserPath(browser, isInternetExplorer);
    const bool english = DataCenter::instance()->isEnglish();
    const QString title = english ? QStringLiteral("Browser Not Supported") : QStringLiteral("浏览器不支持");
    const QString button = english ? QStringLiteral("I see") : QStringLiteral("我知道了");
    if (!found) {
        defBrowserWarning warning(title,
                                  english ? QStringLiteral("No default browser detected. Please install Google Chrome or Microsoft Edge, set it as your default browser, and try again")
                                          : QStringLiteral("未检测到默认浏览器，请安装 Chrome 或 Edge 并设置为默认浏览器后重试"),
                                  button);
        warning.exec();
    } else if (isInternetExplorer) {
        defBrowserWarning warning(title,
                                  english ? QStringLiteral("This system does not support Internet Explorer. Please install Google Chrome or Microsoft Edge, set it as your default browser, and try again")
                                          : QStringLiteral("当前系统不支持使用 IE 浏览器，请安装 Chrome 或 Edge 并设置为默认浏览器后重试"),
                                  button);
        warning.exec();
    } else {
        QProcess::startDetached(browser, {url});
    }
    return false;
}

void MainWindow::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    Q_UNUSED(options);
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    if (code != 0) {
        APP_LOG(LOG_ERROR, answer.value(QStringLiteral("msg")).toVariant().toString());
        if (tag == kLoginInfoTag)
            onPassiveCheckFailed(code);
        else
            show();
        return;
    }
    if (tag == kUserSettingTag) {
        ConfigFile* config = ConfigFile::instance();
        config->setBoolValue(QStringLiteral("Meeting/enterMeet_stopAudio"), answer.value(QStringLiteral("isJoinMeetingStartMicrophone")).toBool());
        config->setBoolValue(QStringLiteral("Meeting/enterMeet_openCamera"), answer.value(QStringLiteral("isJoinMeetingStartCamera")).toBool());
        config->setBoolValue(QStringLiteral("Meeting/msgCodeInvite"), answer.value(QStringLiteral("isAcceptSmsInvite")).toBool());
        config->setBoolValue(QStringLiteral("Meeting/smart_record"), answer.value(QStringLiteral("isAutoRecord")).toBool());
        emit settingsReady();
    } else if (tag == kLoginInfoTag) {
        onPassiveCheckAnswer(answer);
    } else if (tag == kUninstallUrlTag) {
        onUninstallUrl(body);
    } else if (tag == kSysConfigTag) {
        onSysConfig(answer);
    } else if (tag == kCheckUpdateTag) {
        CheckUpdates::check(answer, true);
    }
}

void MainWindow::onUninstallUrl(const QByteArray& body)
{
    const QString url = QString::fromUtf8(body);
    APP_LOG(LOG_INFO, QStringLiteral("GETURL:%1").arg(url));
    if (url.isEmpty() || !url.startsWith(QLatin1String("https://")))
        return;
    if (writeLaunchUrl(url))
        APP_LOG(LOG_INFO, QStringLiteral("URL写入注册表:%1").arg(url));
    else
        APP_LOG(LOG_ERROR, QStringLiteral("URL写入注册表失败"));
}

void MainWindow::onPassiveCheckFailed(int code)
{
    DataCenter* center = DataCenter::instance();
    if (code != -1) {
        center->logoutWithReason(QStringLiteral("被动登录获取用户信息异常"));
        return;
    }
    center->appLogoutCommon([] {
        APP_LOG(LOG_INFO, QStringLiteral("被动登录获取用户信息网络异常，提示重新登录弹窗"));
        // The user is signed out and the window is hidden: closing the box must lead somewhere.
        TipsWidgetSingle::instance()->showKeyedTips(
            QStringLiteral("expire"), QString(),
            translateText(QStringLiteral("检测到当前网络连接不可用，登录状态校验中断。为保证账户安全，请确保网络通畅后重新登录。")),
            translateText(QStringLiteral("重新登录")), QString(), [](int) { DataCenter::instance()->showLoginWindow(); },
            nullptr, false, false);
    });
}

void MainWindow::dropUncheckedLogin()
{
    DataCenter* center = DataCenter::instance();
    center->setLoginStatus(2);
    if (center->userInfo)
        center->userInfo->clear();
    center->showLoginWindow();
}

void MainWindow::onPassiveCheckAnswer(const QJsonObject& answer)
{
    DataCenter* center = DataCenter::instance();
    LoginInfoBean fresh;
    fresh.fromJson(answer);
    if (fresh.accessToken.isEmpty()) {
        TipsWidgetSingle::instance()->showTipsWithCallback(
            translateText(QStringLiteral("登录信息解析失败")), translateText(QStringLiteral("登录失败")),
            translateText(QStringLiteral("确认")), QString(), [this](int) { dropUncheckedLogin(); }, this, true, false);
        return;
    }
    // A logout while the check was under way has the last word.
    if (!center->hasUserRecord())
        return;
    if (!fresh.lockWarn.isEmpty())
        TipsWidgetSingle::instance()->showTips(QString(), fresh.lockWarn, translateText(QStringLiteral("确认")), this);
    center->userInfo->fromJson(answer);
    center->userInfo->changePassword = false;
    center->saveLoginInfo();
    center->startSession({}, false);
}

void MainWindow::onSysConfig(const QJsonObject& answer)
{
    const QString base = answer.value(QStringLiteral("iotMallUrl")).toObject().value(QStringLiteral("orderManageUrl")).toString();
    const QString url = withToken(base, {{QStringLiteral("sourceid"), kOrderSourceId}}, DataCenter::instance()->accessToken());
    if (url.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("订单管理地址不是https地址，不打开:%1").arg(LogRedactor::redactUrl(base)));
        return;
    }
    m_orderManageUrl = url;
    openOrderManage();
}

void MainWindow::onNetStausChanged(NetStatus status)
{
    const DataCenter* center = DataCenter::instance();
    if (status != NetConnected || center->serverInfo.optionalUpdateIgnored || !center->downloadWindow.isNull())
        return;
    ensureRequest()->post(serverUrl(QStringLiteral("/middle/sys/env/client/update")), clientBody(), kCheckUpdateTag, true,
                          new QVariantMap{{QStringLiteral("_net_failed_hide_common"), true}});
}
