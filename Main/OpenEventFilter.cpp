/*
 * Turns a file-open event into a pending call-up. handleUrl stores the meeting number and random
 * value in DataCenter; the filter then brings the main window forward and, if login info is
 * stored, emits outsideMeetingStart. Storing comes first so that receivers of the signal find the
 * values in place.
 */
#include "Main/OpenEventFilter.h"

#include "DataCenter.h"
#include "Main/CallUpLink.h"
#include "Main/MainWindow.h"
#include "QsLog/Logger.h"
#include "Tools/report/LogRedactor.h"

#include <QFileOpenEvent>
#include <QUrl>

OpenEventFilter::OpenEventFilter(QObject* parent) : QObject(parent) {}

bool OpenEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!event)
        return QObject::eventFilter(watched, event);
    // False lets other events go on to their target; file-open events are consumed below, even
    // with an empty address.
    if (event->type() != QEvent::FileOpen)
        return false;
    const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
    if (url.isEmpty())
        return true;
    const QString text = url.toString();
    // The link's random value is a join secret: it never reaches the log.
    APP_LOG(LOG_DEBUG, QStringLiteral("webkit url: %1").arg(LogRedactor::redactUrl(text)));
    handleUrl(text);

    DataCenter* dc = DataCenter::instance();
    if (MainWindow* window = dc->mainWindow) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    const QString stored = dc->getLoginInfoFromFile();
    if (!stored.isEmpty())
        emit dc->outsideMeetingStart(false);
    return true;
}

void OpenEventFilter::handleUrl(QString text)
{
    QString num;
    QString random;
    if (!CallUpLink::parse(text, &num, &random))
        return;
    APP_LOG(LOG_INFO, QStringLiteral("system filter num: %1, random: %2")
                          .arg(num, random.isEmpty() ? QString() : LogRedactor::mask()));
    if (num.isEmpty())
        return;
    DataCenter* dc = DataCenter::instance();
    // Both values are replaced together, so a new number is not paired with an earlier call-up's
    // random value.
    dc->outsideMeetingId = num;
    dc->outsideMeetingRandom = random;
}
