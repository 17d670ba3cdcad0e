#include "Main/MainWindow.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "IM/ImSDK.h"
#include "LogoutDepth.h"
#include "Main/Tessaly.h"
#include "Meet/Meet.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineSignals.h"
#include "platform/bridge/EngineWindows.h"
#include "platform/bridge/ExternalConfInfoWnd.h"
#include "QsLog/Logger.h"
#include "Tools/util/DbSource.h"
#include "Tools/util/LocalRecordScan.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/RoundShadowMenuFt.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "Tools/widgets/WindowPlacement.h"
#include "translation/translateText.h"
#include "Video/InvitaPerson.h"

#include <QCloseEvent>
#include <QCursor>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

// The main window at a meeting's end, in the tray and when closing.

void MainWindow::endProcess()
{
    // The event loop is not left, so nothing else would write the log's queue.
    Logger::instance()->flush();
    if (m_processEnd) {
        m_processEnd();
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
    if (!DataCenter::instance()->startProgramAgain()) {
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
    const QRect frame(QPoint(cursor.x(), cursor.y() - menu.height()), menu);
    m_trayMenu->popupAt(WindowPlacement::keptInside(frame, area).topLeft());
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
    // The choice is kept at once (the settings file is rewritten whole and synced on every change), so
    // that no box that is open or opens meanwhile can lose it: the restart only applies it, "取消" takes
    // it back.
    const QString previous = ConfigFile::instance()->value(QStringLiteral("CN"));
    const auto store = [this](const QString& language) {
        ConfigFile::instance()->setValue(QStringLiteral("CN"), language);
        if (m_trayMenu) {
            m_trayMenu->setSubItemChecked(2, language != QLatin1String("US"));
            m_trayMenu->setSubItemChecked(3, language == QLatin1String("US"));
        }
    };
    store(code);
    APP_LOG(LOG_INFO, QStringLiteral("language %1 stored, restart offered").arg(code));
    tips->showTipsWithCallback(translateText(QStringLiteral("Tessaly需要重启来切换语言设置")),
                               translateText(QStringLiteral("修改语言设置")), translateText(QStringLiteral("取消")),
                               translateText(QStringLiteral("确定")),
                               [this, store, previous](int button) {
                                   if (button == 1)
                                       restartApp();
                                   else if (button == 0)
                                       store(previous);
                               },
                               this, true, false);
}

void MainWindow::onShowExternalConfInfo(int x, int y)
{
    ExternalConfInfoWnd* window = confInfoWindow();
    window->updateUI();
    window->show();
    window->activateWindow();
    // Below the engine's button, on the screen that holds it.
    WindowPlacement::moveTo(window, QPoint(x + 3, y + 8));
    window->raise();
}

void MainWindow::notify_kickedOutSlot()
{
    // A second notice while the first logout waits for the engine changes nothing.
    if (LogoutDepth::running()) {
        APP_LOG(LOG_INFO, QStringLiteral("relogin notify_kickedOutSlot: logout under way, dropped"));
        return;
    }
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
    WindowPlacement::keepInside(m_invite, anchor);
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
                const QList<LocalRecordRow> late = LocalRecordScan::find(EngineInvoker::instance()->getUserSavePath(), meetingId, confUuid);
                saveLocalRecords(late);
                APP_LOG(LOG_INFO, QStringLiteral("延迟检测结束，录制文件%1个").arg(late.size()));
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
    if (m_exiting)
        return; // the first close is waiting for the IM logout below
    if (DataCenter::instance()->loginStatus() != 1 || quitToo || m_quitFlag) {
        m_quitFlag = false;
        m_exiting = true;
        hideTrayIcon();
        SoftProbeReport::instance()->exitProbe();
        // The IM logout has to reach the service before the process ends, or the service keeps the
        // session and its long poll (up to 20 s); that, and the crash upload's stop below, are short real
        // waits, so the user is told.
        Utils::showToast(tr("正在退出…"), this);
        ImSDK::instance()->logoutAndWait(kExitImLogoutMs);
        EngineInvoker::instance()->exit();
        // The crash upload is asked to stop, never terminated: a half-written report stays for next time.
        DataCenter::instance()->endCrashUpload(1000);
        hide();
        APP_LOG(LOG_INFO, QStringLiteral("closeEvent: the program ends"));
        endProcess();
        m_exiting = false; // only a test's process end comes back here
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
