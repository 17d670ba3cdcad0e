#include "MainWindow.h"

#include "DataCenter.h"
#include "platform/bridge/StandInCalls.h"

#include <QCloseEvent>

// ============================================================================================
// Construction, pages and helpers
// ============================================================================================

MainWindow::MainWindow(QWidget* parent, QWidget* splash) : MMainWindowBase(parent), m_splash(splash)
{
    DataCenter::instance()->mainWindow = this;
}

MainWindow::~MainWindow() = default;

void MainWindow::showFirstPage() {}

void MainWindow::switchToLogin(bool reportUpdateFailures)
{
    Q_UNUSED(reportUpdateFailures);
}

void MainWindow::switchToHome(bool openJoinPanel)
{
    Q_UNUSED(openJoinPanel);
}

QWidget* MainWindow::visibleMeetJoinOrSelf() { return this; }

QWidget* MainWindow::visibleMeetFastOrSelf() { return this; }

void MainWindow::hideFloatWidgets() {}

void MainWindow::hideFloatWidgetsAwayFromCursor() {}

void MainWindow::startLoadingTimer(int ms) { Q_UNUSED(ms); }

// The overlay arrives with the main window's pages; until then the call is recorded.
void MainWindow::stopLoading() { StandInCalls::record(QStringLiteral("MainWindow::stopLoading")); }

void MainWindow::clearSplash() { m_splash = nullptr; }

void MainWindow::showFeatureGuide(bool fromMenu, bool modal)
{
    Q_UNUSED(fromMenu);
    Q_UNUSED(modal);
}

void MainWindow::showGuideStep(int step) { Q_UNUSED(step); }

void MainWindow::closeGuideOverlay() {}

void MainWindow::applicationReceiveMessage(QString message) { Q_UNUSED(message); }

void MainWindow::slotSwitchScreen(int screen) { Q_UNUSED(screen); }

void MainWindow::networkLoadingVisiable(QVariant value, bool visible)
{
    Q_UNUSED(value);
    Q_UNUSED(visible);
}

bool MainWindow::event(QEvent* event) { return MMainWindowBase::event(event); }

void MainWindow::mousePressEvent(QMouseEvent* event) { MMainWindowBase::mousePressEvent(event); }

void MainWindow::mouseReleaseEvent(QMouseEvent* event) { MMainWindowBase::mouseReleaseEvent(event); }

void MainWindow::resizeEvent(QResizeEvent* event) { MMainWindowBase::resizeEvent(event); }

void MainWindow::showEvent(QShowEvent* event) { MMainWindowBase::showEvent(event); }

void MainWindow::setDpiFixedSize(int width, int height) { MMainWindowBase::setDpiFixedSize(width, height); }

// ============================================================================================
// Meeting end, tray and closing
// ============================================================================================

void MainWindow::setQuitFlag(bool quit) { m_quitFlag = quit; }

void MainWindow::quitApp() {}

void MainWindow::restartApp() {}

void MainWindow::hideTrayIcon() {}

// The invite window arrives with the main window's pages; until then the call is recorded.
void MainWindow::closeInviteWindow() { StandInCalls::record(QStringLiteral("MainWindow::closeInviteWindow")); }

void MainWindow::initTrayIcon() {}

void MainWindow::switchLanguage(int index) { Q_UNUSED(index); }

void MainWindow::onShowExternalConfInfo(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
}

void MainWindow::notify_kickedOutSlot() {}

void MainWindow::on_notify_invite() {}

void MainWindow::on_leave_meeting(int reason) { Q_UNUSED(reason); }

void MainWindow::on_joinHistory(QString meetingNumber, QString subject)
{
    Q_UNUSED(meetingNumber);
    Q_UNUSED(subject);
}

void MainWindow::on_make_localRecord(QString confId, QString meetingNumber, QString path)
{
    Q_UNUSED(confId);
    Q_UNUSED(meetingNumber);
    Q_UNUSED(path);
}

void MainWindow::closeEvent(QCloseEvent* event) { MMainWindowBase::closeEvent(event); }

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    return MMainWindowBase::nativeEvent(eventType, message, result);
}

// ============================================================================================
// Server requests and web pages
// ============================================================================================

void MainWindow::requestUserSetting() {}

void MainWindow::requestLoginInfo() {}

void MainWindow::requestSysConfig(bool open) { Q_UNUSED(open); }

void MainWindow::openIotMall(bool open)
{
    // The plan mall's web page arrives with the main window's pages.
    StandInCalls::record(QStringLiteral("MainWindow::openIotMall(%1)").arg(open ? 1 : 0));
}

void MainWindow::openOrderManage() {}

void MainWindow::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    Q_UNUSED(code);
    Q_UNUSED(body);
    Q_UNUSED(tag);
    Q_UNUSED(options);
}

void MainWindow::onNetStausChanged(NetStatus status) { Q_UNUSED(status); }
