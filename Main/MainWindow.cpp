#include "MainWindow.h"

#include "DataCenter.h"
#include "platform/bridge/StandInCalls.h"

MainWindow::MainWindow(QWidget* parent) : MMainWindowBase(parent)
{
    DataCenter::instance()->mainWindow = this;
}

MainWindow::~MainWindow() = default;

void MainWindow::setQuitFlag(bool quit) { m_quitFlag = quit; }

void MainWindow::switchToLogin(bool reportUpdateFailures)
{
    // The login and home stacks arrive with the application shell.
    Q_UNUSED(reportUpdateFailures);
}

void MainWindow::openIotMall(bool renew)
{
    // The plan mall's web page arrives with the main window's pages.
    StandInCalls::record(QStringLiteral("MainWindow::openIotMall(%1)").arg(renew ? 1 : 0));
}

// The overlay and the invite window arrive with the main window's pages; until then the calls are recorded.
void MainWindow::stopLoading() { StandInCalls::record(QStringLiteral("MainWindow::stopLoading")); }

void MainWindow::closeInviteWindow() { StandInCalls::record(QStringLiteral("MainWindow::closeInviteWindow")); }
