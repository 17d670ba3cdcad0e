/*
 * Measures how long user operations take and reports each finished one to the Pellix probe library
 * and to the service's alarm interface. The caller runs init once for the account, then brackets
 * an operation with beginEvent and endEvent, adding trace ids in between; removeEvent abandons it
 * and restartEvent moves its start. Start times are kept per event, but the list of trace ids is
 * shared by all events, so beginning or ending one event also drops the ids gathered for another.
 * The elapsed time decides which of the two channels gets a report.
 */
#include "DialupProbe/SoftProbeReport.h"

#include "InstallationSettings.h"
#include "PellixSDK.h"
#include "QsLog/Logger.h"
#include "Tools/crypto/ReportSigner.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/session/SessionContext.h"

#include <QAtomicPointer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QTextCodec>

namespace {
const QString kMillisFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz");
const QString kSecondsFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}

SoftProbeReport* SoftProbeReport::instance()
{
    // The pointer is checked again under the lock, because two threads may both have seen it null;
    // only the first then creates the object. Later calls take the acquire load alone, without the
    // mutex.
    static QAtomicPointer<SoftProbeReport> reporter;
    static QMutex mutex;
    if (!reporter.loadAcquire()) {
        QMutexLocker lock(&mutex);
        if (!reporter.loadAcquire())
            reporter.storeRelease(new SoftProbeReport);
    }
    return reporter.loadAcquire();
}

SoftProbeReport::SoftProbeReport(QObject* parent, std::function<QDateTime()> clock)
    : QObject(parent)
    , request(new HttpRequrest(this))
    , m_clock(std::move(clock))
{
}

SoftProbeReport::~SoftProbeReport() = default;

// An injected clock replaces the system time, so durations can be controlled from outside; an
// empty function means the real clock.
QDateTime SoftProbeReport::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

// Texts for the Pellix calls go through here. Without a GBK codec in Qt the system's local
// encoding is used instead.
QByteArray SoftProbeReport::toGbk(const QString& text)
{
    static QTextCodec* const codec = QTextCodec::codecForName("GBK");
    return codec ? codec->fromUnicode(text) : text.toLocal8Bit();
}

// The account, application code and location are stored even when PellixInit fails, since
// postAlarmInfo needs them independently of the library. The account reaches the library only
// after PellixInit has returned 0.
void SoftProbeReport::init(QString account, QString xlocation)
{
    this->account = account;
    applicationCode = InstallationSettings::instance()->value(QStringLiteral("probe/app_code"));
    APP_LOG(LOG_INFO, QStringLiteral("SoftProbeReport::init applicationCode=%1, xlocation=%2").arg(applicationCode, xlocation));
    this->xlocation = xlocation;
    // The converted bytes live until the end of each call's full expression.
    if (PellixInit(toGbk(applicationCode).constData(), "prod") == 0)
        PellixSetBasicInfo(toGbk(account).constData(), "", "", "", TESSALY_CLIENT_VERSION, "");
}

void SoftProbeReport::exitProbe() { PellixExit(); }

// Beginning an event that is already running overwrites its start time.
void SoftProbeReport::beginEvent(int event)
{
    beginTimes.insert(event, now());
    traceIds.clear();
}

// Ends the event whatever its duration, so a second call for the same event reports nothing. An
// event that was never begun only gets the trace ids cleared.
void SoftProbeReport::endEvent(int event, QString status, QString exceptionCode, QString exceptionMsg)
{
    if (beginTimes.contains(event)) {
        const QDateTime begin = beginTimes.value(event);
        const QDateTime end = now();
        const qint32 elapsed = qint32(begin.msecsTo(end));
        // A negative value arises when the clock was set back during the operation. From 0 to
        // 10000 ms both channels report, from 10001 to 29999 ms only the alarm record is posted,
        // and from 30000 ms nothing is: 12000 ms gives an alarm record but no Pellix messages.
        if (elapsed >= 0 && elapsed < 30000) {
            // The C locale keeps the digits and format independent of the user's regional
            // settings.
            const QLocale c = QLocale::c();
            const QString beginText = c.toString(begin, kMillisFormat);
            const QString endText = c.toString(end, kMillisFormat);
            if (elapsed <= 10000) {
                // The start message is sent only now, with the earlier begin time in it, so an
                // abandoned or slow event leaves no unmatched start in the library.
                dataEventBeforeReport(event, beginText, c.toString(begin, kSecondsFormat), traceIds);
                dataEventAfterReport(event, endText, status, exceptionCode, exceptionMsg, traceIds);
            }
            postAlarmInfo(event, beginText, endText, status, exceptionCode, exceptionMsg, traceIds);
        }
        beginTimes.remove(event);
    }
    traceIds.clear();
}

void SoftProbeReport::removeEvent(int event)
{
    // Trace ids are cleared only if this event was running; cancelling one that never began leaves
    // another event's ids alone.
    if (beginTimes.remove(event) > 0)
        traceIds.clear();
}

void SoftProbeReport::addTraceId(QString traceId)
{
    if (!traceIds.contains(traceId))
        traceIds.append(traceId);
}

// Unlike beginEvent, this keeps the trace ids and ignores an event that isn't running.
void SoftProbeReport::restartEvent(int event)
{
    if (beginTimes.contains(event))
        beginTimes.insert(event, now());
}

// Gives an invalid QDateTime when the event isn't running.
QDateTime SoftProbeReport::beginTime(int event) { return beginTimes.value(event); }

void SoftProbeReport::eventInfo(QString& code, QString& name, int event)
{
    switch (event) {
    case ProbeLogin:
        code = QStringLiteral("10");
        name = QStringLiteral("APP登录时延");
        break;
    case ProbeStartMeeting:
        code = QStringLiteral("11");
        name = QStringLiteral("召开会议时延");
        break;
    case ProbeJoinMeeting:
        code = QStringLiteral("12");
        name = QStringLiteral("加入会议时延");
        break;
    case ProbeBookMeeting:
        code = QStringLiteral("13");
        name = QStringLiteral("预约会议时延");
        break;
    // An unknown event yields empty texts, and the callers still send their report with them.
    default:
        code.clear();
        name.clear();
        break;
    }
}

void SoftProbeReport::dataEventBeforeReport(int event, QString beginTime, QString beginSeconds, QStringList traceIds)
{
    Q_UNUSED(beginSeconds);
    Q_UNUSED(traceIds);
    QString code;
    QString name;
    eventInfo(code, name, event);
    APP_LOG(LOG_INFO, QStringLiteral("SoftProbeReport::dataEventBeforeReport:%1[%2]").arg(beginTime).arg(event));
    PellixShortProcessClientMsg(toGbk(code).constData(), toGbk(name).constData(), "1", toGbk(beginTime).constData(), "1",
                                "", "");
}

void SoftProbeReport::dataEventAfterReport(int event, QString endTime, QString status, QString exceptionCode,
                                           QString exceptionMsg, QStringList traceIds)
{
    Q_UNUSED(traceIds);
    QString code;
    QString name;
    eventInfo(code, name, event);
    PellixShortProcessClientMsg(toGbk(code).constData(), toGbk(name).constData(), "2", toGbk(endTime).constData(),
                                toGbk(status).constData(), toGbk(exceptionCode).constData(),
                                toGbk(exceptionMsg).constData());
    APP_LOG(LOG_INFO, QStringLiteral("SoftProbeReport::dataEventAfterReport:%1[%2] code=[%3] msg=[%4]")
                          .arg(endTime)
                          .arg(event)
                          .arg(exceptionCode, exceptionMsg));
}

void SoftProbeReport::postAlarmInfo(int event, QString beginTime, QString endTime, QString status, QString exceptionCode,
                                    QString exceptionMsg, QStringList traceIds)
{
    QString code;
    QString name;
    eventInfo(code, name, event);
    // Several trace ids travel in one field, separated by semicolons: "a" and "b" become "a;b".
    const QJsonObject body{{QStringLiteral("apiTime"), QString()},
                           {QStringLiteral("businessCode"), applicationCode},
                           {QStringLiteral("clientId"), account},
                           {QStringLiteral("eventCode"), code},
                           {QStringLiteral("eventName"), name},
                           {QStringLiteral("eventStatus"), status},
                           {QStringLiteral("eventType"), QStringLiteral("2")},
                           {QStringLiteral("eventValue"), QString()},
                           {QStringLiteral("exceptionCode"), exceptionCode},
                           {QStringLiteral("exceptionMsg"), exceptionMsg},
                           {QStringLiteral("env"), xlocation},
                           {QStringLiteral("traceId"), traceIds.join(QLatin1Char(';'))},
                           {QStringLiteral("beginTime"), beginTime},
                           {QStringLiteral("endTime"), endTime}};
    // Logged out, the record is signed like an operation report (without X-Location); logged in, the
    // common headers with the bearer token identify it.
    QMap<QString, QString>* headers = nullptr;
    // Both 0 (not yet logged in) and 2 (logged out) take the signed path. If no signed headers can
    // be made, the record is dropped, not sent without identification.
    if (SessionContext::current()->loginStatus() != 1) {
        headers = ReportSigner::envelopeHeaders();
        if (!headers)
            return;
    }
    const QString url =
        ServiceAddress::api(ServicePaths::probeAlarm);
    request->post(url, QJsonDocument(body).toJson(), QString(), true, LogReport::reportOptions(), headers);
}
