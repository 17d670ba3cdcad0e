/*
 * Turns online or offline readings into a stored status, a signal and net log entries. Readings
 * reach onNetworkChanged from a direct call or from the timer, which polls the interfaces. Both
 * routes share `online`, so a poll reports only a difference from the last reading, whichever
 * route brought it.
 */
#include "Main/NetworkDetection.h"

#include "QsLog/Logger.h"
#include "Tools/report/LogReport.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include <QNetworkInterface>
#include <QTimerEvent>

NetworkDetection::NetworkDetection(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<NetStatus>("NetStatus");
}

// Makes no comparison with the old state: a repeated value is logged, emitted and recorded again.
void NetworkDetection::onNetworkChanged(bool online)
{
    APP_LOG(LOG_INFO, QStringLiteral("重连网络通断变化 status=%1").arg(online ? 1 : 0));
    this->online = online;
    status = online ? NetConnected : NetDisconnected;
    emit currentStatusChanged(status);
    if (status == NetDisconnected) {
        LogReport::instance()->appendNetLog(LogReport::NetDisconnection, QString(), QString(), QString());
    } else {
        LogReport::instance()->appendNetLog(LogReport::NetRelink, QString(), QString(), QString());
        LogReport::instance()->uploadNetLog();
    }
}

void NetworkDetection::startDetection()
{
    // 0 means no timer runs; a second start keeps the existing one, whose id would otherwise be
    // lost and could not be killed.
    if (timerId == 0)
        timerId = startTimer(2000, Qt::CoarseTimer);
}

void NetworkDetection::stopDetection()
{
    if (timerId != 0)
        killTimer(timerId);
    timerId = 0;
}

void NetworkDetection::resetStatus()
{
    // With `online` true again, a later poll that finds the interfaces down counts as a change.
    online = true;
    status = NetConnected;
    TipsWidgetSingle::instance()->removeKey(QStringLiteral("ReConnect"));
}

bool NetworkDetection::interfacesOnline()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsLoopBack) && (flags & QNetworkInterface::IsUp)
            && (flags & QNetworkInterface::IsRunning) && !nic.addressEntries().isEmpty())
            return true;
    }
    return false;
}

void NetworkDetection::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId)
        return;
    const bool now = interfacesOnline();
    if (now != online)
        onNetworkChanged(now);
}
