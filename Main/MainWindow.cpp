#include "MainWindow.h"

#include "DataCenter.h"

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
