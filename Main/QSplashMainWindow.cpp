/*
 * Shows a frameless, topmost start card centred on the primary screen and closes it by timer.
 * finish() picks the delay and starts the timer; closeNow() then ends the card, which
 * WA_DeleteOnClose deletes.
 */
#include "Main/QSplashMainWindow.h"
#include "ui_QSplashMainWindow.h"

#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "Tools/util/AppResources.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

QSplashMainWindow::QSplashMainWindow(QWidget* parent) : DpiTracker<QMainWindow>(parent), ui(new Ui::QSplashMainWindow)
{
    initAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Has to precede place(), which centres by the current frame size. A title bar of 24 gives a
    // height of 640 + 24 + 6 = 670.
    setFixedSize(380, 640 + style()->pixelMetric(QStyle::PM_TitleBarHeight) + 6);
    place(this, QGuiApplication::primaryScreen());
    m_closeTimer.setInterval(0);
    connect(&m_closeTimer, &QTimer::timeout, this, &QSplashMainWindow::closeNow);
    setAttribute(Qt::WA_DeleteOnClose);
}

QSplashMainWindow::~QSplashMainWindow() { delete ui; }

void QSplashMainWindow::place(QWidget* window, QScreen* screen)
{
    if (!screen) {
        window->move(0, 0);
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void QSplashMainWindow::finish()
{
    // A stored login has just taken the main window home: give the home page a moment to fill.
    m_closeTimer.setInterval(DataCenter::instance()->hasUserRecord() ? 650 : 200);
    m_closeTimer.start();
}

void QSplashMainWindow::closeNow()
{
    MainWindow* window = DataCenter::instance()->mainWindow;
    // Called before close(), after which the card is deleted.
    if (window)
        window->clearSplash();
    // A QTimer repeats by default; stopping it keeps closeNow from running again.
    m_closeTimer.stop();
    if (window)
        window->raise();
    close();
}
