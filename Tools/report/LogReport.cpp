/*
 * Builds small JSON reports from the current user, meeting and device and posts them without
 * acting on the answer, except for the network event log. The reporting calls first pass through
 * handedOver, so the timed events and trace id lists are touched on one thread and need no lock. A
 * timed event runs from startEvent through addCollectTraceId to reportUserCollect, which sends the
 * times and ids. Network entries take another path: appendNetLog writes them to a file,
 * uploadNetLog sends a copy, and netLogAnswered removes that copy or leaves it for a retry, all
 * under the report mutex where files are touched.
 */
#include "Tools/report/LogReport.h"

#include "AppDataLocation.h"
#include "QsLog/Logger.h"
#include "Tools/crypto/ReportSigner.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/report/ReportUser.h"
#include "Tools/session/SessionContext.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QThread>

namespace {
// Used both to write the event times and to parse them back, so it must stay readable by
// QDateTime::fromString and keep its milliseconds.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
const QString kNormalPath = ServicePaths::logNormal;
const QString kNetLogTag = QStringLiteral("NET_LOG_UPLOAD");

// One row of the report texts, held as UTF-8 and decoded in addOperationTexts. Rows are found by
// position, so a new ReportOperation value needs its row at the same index.
struct OperationTexts
{
    const char* operation;
    const char* success;
    const char* failure;
};

// Index: ReportOperation. Empty texts add nothing.
const OperationTexts kOperations[] = {
    {"CREATE", "创建会议失败", "创建会议失败"},
    {"END", "结束会议失败", "结束会议失败"},
    {"OPER_CAMERA", "打开摄像头", "打开摄像头失败"},
    {"OPER_CAMERA", "关闭摄像头", "关闭摄像头失败"},
    {"OPER_MICROPHONE", "打开麦克风", "打开麦克风失败"},
    {"OPER_MICROPHONE", "关闭麦克风", "关闭麦克风失败"},
    {"", "", ""},
    {"STRAT_BOARD", "共享白板失败，无错误码", "共享白板失败，无错误码"},
    {"STRAT_SCREEN", "共享屏幕失败，无错误码", "共享屏幕失败，无错误码"},
    {"TURN_ON_DENOISE", "打开降噪", "打开降噪"},
    {"TURN_OFF_DENOISE", "关闭降噪", "关闭降噪"},
    {"INTERCEPT_FRAUD", "入会阻断", "入会阻断"},
    {"LOGIN", "登录阻断", "登录阻断"},
};

QString seconds() { return QString::number(QDateTime::currentSecsSinceEpoch()); }

// The agenda load is reported at most once per run.
bool g_agendaReported = false;
} // namespace

// The function-local static is built on first use, thread-safely, so the mutex exists whenever
// instance() needs it. It is not recursive: code holding it must not make the first call to
// instance(), nor call a method that locks it again.
QMutex& LogReport::reportMutex()
{
    static QMutex mutex;
    return mutex;
}

LogReport* LogReport::instance()
{
    // Double-checked creation: the acquire load lets later calls skip the mutex, and the second
    // load under the lock stops two threads that both saw null from creating two reporters.
    static QAtomicPointer<LogReport> reporter;
    if (!reporter.loadAcquire()) {
        QMutexLocker lock(&reportMutex());
        if (!reporter.loadAcquire()) {
            auto* created = new LogReport;
            // Its pending events, trace lists and request object belong to the GUI thread whoever asks
            // first: a worker thread that created it would take them along when it ends.
            const QCoreApplication* app = QCoreApplication::instance();
            // moveToThread works only from the object's own thread and on an object without a
            // parent; both hold here. The request object moves along as a child.
            if (app && created->thread() != app->thread())
                created->moveToThread(app->thread());
            // Published only after the move, so another thread cannot get a reporter that still
            // belongs to its creator's thread.
            reporter.storeRelease(created);
        }
    }
    return reporter.loadAcquire();
}

LogReport::LogReport(QObject* parent, std::function<QDateTime()> clock)
    : QObject(parent)
    , m_netLog(appDataLocation() + QStringLiteral("/reportlogs"))
    , m_clock(std::move(clock))
{
    readDeviceInfo();
    request = new HttpRequrest(this);
    // The upload's failures must reach netLogAnswered too, because that is the only place where
    // m_uploadInFlight is reset; a lost failure would block later uploads for the rest of the run.
    m_answers.on(kNetLogTag, this, &LogReport::netLogAnswered).handlesFailures();
    connect(request, &HttpRequrest::response, this, &LogReport::handleHttpResponse);
    connect(request, &HttpRequrest::requestFail, this, &LogReport::handleHttpResponse);
    // Kept as plain members so the path getters can answer without taking the report mutex.
    netLogFolder = m_netLog.folder();
    netLogFile = m_netLog.logPath();
    // A logout drops the timed events in progress.
    connect(SessionContext::current(), &SessionContext::logoutClosePopWindow, this, [this] { eventStarts.clear(); });
}

LogReport::~LogReport() = default;

// Each caller passes a lambda that repeats its own call with the arguments captured by value. On
// the reporter's thread the repeated call gets false here and runs its body, so a method is queued
// at most once. Calls queued by one thread keep their order.
bool LogReport::handedOver(const std::function<void()>& call)
{
    if (QThread::currentThread() == thread())
        return false;
    QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
    return true;
}

QDateTime LogReport::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

void LogReport::readDeviceInfo()
{
    deviceManufacturer = QStringLiteral("Windows");
    deviceModel = QSysInfo::productType();
    deviceVersion = QSysInfo::productVersion();
    const QHostAddress loopback(QHostAddress::LocalHost);
    // The loop does not stop at the first match, so with several IPv4 addresses the last one
    // listed is reported; with none but loopback the field stays empty.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && address != loopback)
            internalIP = address.toString();
    }
}

QVariantMap* LogReport::reportOptions() { return RequestOptions().hideFailure().no401Box().noLoading().release(); }

namespace {
// Returned by value so that uploadOptions can add to it, while quietRequestOptions releases it as
// a raw map.
RequestOptions quietRequest() { return RequestOptions().noFailureToast().no401Box().failuresToOwner().noLoading(); }

const QString kUploadedFile = QStringLiteral("filePath");
} // namespace

QVariantMap* LogReport::quietRequestOptions() { return quietRequest().release(); }

RequestOptions LogReport::uploadOptions(const QString& filePath, const QMap<QString, QString>& headers)
{
    return quietRequest().noTimeout().headers(headers).set(kUploadedFile, filePath);
}

// Gives an empty string when the options were not made by uploadOptions, as the key is then
// absent.
QString LogReport::uploadedFile(const QVariantMap& options) { return options.value(kUploadedFile).toString(); }

void LogReport::postSigned(const QJsonObject& body, const QString& xlocation)
{
    // Without envelope headers the report is dropped here without notice to the caller.
    QMap<QString, QString>* headers = ReportSigner::envelopeHeaders(xlocation);
    if (!headers)
        return;
    request->post(ServiceAddress::api(kNormalPath), QJsonDocument(body).toJson(), QString(), true,
                  reportOptions(), headers);
}

// Adds the operation name and the text for its outcome to the body. The index is not checked, so
// the caller must pass a value from 0 to 12; the callers here test the operation first.
void LogReport::addOperationTexts(QJsonObject& body, int operation, bool succeeded)
{
    const OperationTexts& texts = kOperations[operation];
    if (!*texts.operation)
        return;
    body.insert(QStringLiteral("userOperation"), QString::fromUtf8(texts.operation));
    body.insert(QStringLiteral("erroLog"), QString::fromUtf8(succeeded ? texts.success : texts.failure));
}

void LogReport::reportLogin()
{
    if (handedOver([this] { reportLogin(); }))
        return;
    const ReportUser user = ReportUser::current();
    if (!user.exists)
        return;
    const QJsonObject body{{QStringLiteral("account"), user.account},
                           {QStringLiteral("deviceManufacturer"), deviceManufacturer},
                           {QStringLiteral("deviceModel"), deviceModel},
                           {QStringLiteral("deviceVersion"), deviceVersion},
                           {QStringLiteral("internalIP"), internalIP},
                           {QStringLiteral("timestamp"), seconds()},
                           {QStringLiteral("userId"), user.userId},
                           {QStringLiteral("userOperation"), QStringLiteral("LOGIN")},
                           {QStringLiteral("traceId"), loginTraceIds.join(QLatin1Char(';'))}};
    postSigned(body, user.xlocation);
    // Reached only with a current user: ids gathered before that wait for the next call.
    loginTraceIds.clear();
}

void LogReport::reportMeetingFailure(QString traceId, QString meetingSort, int operation)
{
    if (handedOver([=] { reportMeetingFailure(traceId, meetingSort, operation); }))
        return;
    const ReportUser user = ReportUser::current();
    if (!user.exists)
        return;
    // The failed request first, then the requests collected for the operation.
    QStringList ids;
    // The joined list names each id once: a failed request "b" with collected ids "a" and "b"
    // gives "b;a".
    if (!traceId.isEmpty())
        ids.append(traceId);
    for (const QString& id : qAsConst(collectTraceIds)) {
        if (!ids.contains(id))
            ids.append(id);
    }
    QJsonObject body{{QStringLiteral("account"), user.account},
                     {QStringLiteral("timestamp"), seconds()},
                     {QStringLiteral("userId"), user.userId},
                     {QStringLiteral("traceId"), ids.join(QLatin1Char(';'))}};
    const SessionContext* session = SessionContext::current();
    // Other operations send only the account, time, user and trace ids, without operation texts.
    if (operation == OperationCreate) {
        body.insert(QStringLiteral("meetingSort"), meetingSort);
        addOperationTexts(body, operation, false);
    } else if (operation == OperationEnd) {
        body.insert(QStringLiteral("confUri"), session->currentMeetingUri());
        body.insert(QStringLiteral("meetingSort"),
                    session->currentMeetingIsWebinar() ? QStringLiteral("SEMINAR") : QStringLiteral("COMMON"));
        addOperationTexts(body, operation, false);
    }
    postSigned(body, user.xlocation);
    collectTraceIds.clear();
}

void LogReport::reportMeetingOperation(int operation, bool succeeded, QString traceId)
{
    if (handedOver([=] { reportMeetingOperation(operation, succeeded, traceId); }))
        return;
    const ReportUser user = ReportUser::current();
    if (!user.exists)
        return;
    QJsonObject body{{QStringLiteral("account"), user.account},
                     {QStringLiteral("confUri"), SessionContext::current()->currentMeetingUri()},
                     {QStringLiteral("timestamp"), seconds()},
                     {QStringLiteral("userId"), user.userId}};
    // The range test relies on the four camera and microphone values being consecutive, 2 to 5.
    // Only these carry a trace id; board and screen reports go without one, and other kinds get
    // the common fields alone.
    if (operation >= OperationCameraOn && operation <= OperationMicrophoneOff) {
        body.insert(QStringLiteral("traceId"), traceId);
        addOperationTexts(body, operation, succeeded);
    } else if (operation == OperationBoard || operation == OperationScreen) {
        addOperationTexts(body, operation, succeeded);
    }
    postSigned(body, user.xlocation);
}

void LogReport::reportSdkStatus(bool audioVideoOk, bool shareOk)
{
    if (handedOver([=] { reportSdkStatus(audioVideoOk, shareOk); }))
        return;
    const ReportUser user = ReportUser::current();
    if (!user.exists)
        return;
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    const QJsonObject body{
        {QStringLiteral("account"), user.account},
        {QStringLiteral("confUri"), SessionContext::current()->currentMeetingUri()},
        {QStringLiteral("erroLog"), QStringLiteral("会前检测重新登录后：音视频SDK状态：%1; 协作共享SDK状态:%2").arg(flag(audioVideoOk), flag(shareOk))},
        {QStringLiteral("timestamp"), seconds()},
        {QStringLiteral("userId"), user.userId},
        {QStringLiteral("userOperation"), QStringLiteral("SDK_STATUS")}};
    postSigned(body, user.xlocation);
}

// Unlike the other signed reports this one does not stop without a current user, so the caller can
// supply the account. An account that is passed in wins over the current user's.
void LogReport::reportOperationEvent(int operation, QString traceId, QString account)
{
    if (handedOver([=] { reportOperationEvent(operation, traceId, account); }))
        return;
    const ReportUser user = ReportUser::current();
    QJsonObject body{{QStringLiteral("account"), account.isEmpty() && user.exists ? user.account : account},
                     {QStringLiteral("userId"), user.userId},
                     {QStringLiteral("confUri"), SessionContext::current()->currentMeetingUri()},
                     {QStringLiteral("timestamp"), seconds()}};
    if (operation >= OperationDenoiseOn && operation <= OperationLoginBlocked) {
        body.insert(QStringLiteral("traceId"), traceId);
        // The outcome passed here makes no difference: rows 9 to 12 have the same text for success
        // and failure.
        addOperationTexts(body, operation, true);
    }
    postSigned(body, user.xlocation);
}

void LogReport::startEvent(int event, QDateTime start)
{
    if (handedOver([=] { startEvent(event, start); }))
        return;
    // Quick meeting and join exclude each other: starting either drops both, so reportMeetingEntry
    // does not find a stale start of the other. These calls run at once, as this is already the
    // reporter's thread.
    clearMeetingEntryEvents(event);
    removeEvent(event);
    eventStarts.insert(event, QLocale::c().toString(start, kTimeFormat));
    // The trace id lists are shared by all events rather than kept per event, so starting one
    // empties them for any other still pending. Ids of the new event must be added after this
    // call.
    collectTraceIds.clear();
    loginTraceIds.clear();
}

void LogReport::reportUserCollect(int event)
{
    if (handedOver([=] { reportUserCollect(event); }))
        return;
    if (!eventStarts.contains(event))
        return;
    const QString startText = eventStarts.value(event);
    const QString endText = QLocale::c().toString(now(), kTimeFormat);
    const QDateTime start = QDateTime::fromString(startText, kTimeFormat);
    const QDateTime end = QDateTime::fromString(endText, kTimeFormat);
    // Both times are parsed back from their texts, so the check sees exactly what the report will
    // carry. Up to 30 seconds counts: 30000 ms is sent, 30001 ms is not. An invalid start ends
    // here too, since msecsTo then gives 0. The event stays pending in these cases.
    const qint64 elapsed = start.msecsTo(end);
    if (elapsed <= 0 || elapsed > 30000)
        return;
    // Placed after the duration check, so a timing that is turned down does not use up the one
    // agenda report of the run.
    if (event == EventAgendasLoad) {
        if (g_agendaReported)
            return;
        g_agendaReported = true;
    }
    APP_LOG(LOG_INFO, QStringLiteral("LogReport::reportUserCollect start:%1, end:%2[%3]").arg(startText, endText).arg(event));
    eventStarts.remove(event);

    // Both logins share one type and are told apart by loginType below. An event without a row
    // here is sent without eventType.
    static const QMap<int, QString> eventTypes{{EventPasswordLogin, QStringLiteral("LOGIN")},
                                               {EventSmsLogin, QStringLiteral("LOGIN")},
                                               {EventQuickMeeting, QStringLiteral("QUICK_MEETING")},
                                               {EventAgendasLoad, QStringLiteral("AGENDAS_LOAD")},
                                               {EventContactLoad, QStringLiteral("CONTACT_LOAD")},
                                               {EventJoinMeeting, QStringLiteral("JOIN_MEETING")},
                                               {EventBookMeeting, QStringLiteral("PRECONTRACT_MEETING")}};
    QJsonObject body{{QStringLiteral("endTime"), endText},
                     {QStringLiteral("startTime"), startText},
                     {QStringLiteral("traceId"), collectTraceIds.join(QLatin1Char(';'))}};
    if (eventTypes.contains(event))
        body.insert(QStringLiteral("eventType"), eventTypes.value(event));
    if (event == EventPasswordLogin)
        body.insert(QStringLiteral("loginType"), QStringLiteral("PASSWORD_LOGIN"));
    else if (event == EventSmsLogin)
        body.insert(QStringLiteral("loginType"), QStringLiteral("SMS_CODE"));
    request->post(ServiceAddress::api(ServicePaths::logLogin),
                  QJsonDocument(body).toJson(), QString(), reportOptions());
    collectTraceIds.clear();
}

void LogReport::reportMeetingEntry()
{
    if (handedOver([this] { reportMeetingEntry(); }))
        return;
    // Join is looked up first, so at most one report goes out even if both events are pending.
    if (eventStarts.contains(EventJoinMeeting))
        reportUserCollect(EventJoinMeeting);
    else if (eventStarts.contains(EventQuickMeeting))
        reportUserCollect(EventQuickMeeting);
}

void LogReport::removeEvent(int event)
{
    if (handedOver([=] { removeEvent(event); }))
        return;
    // Collected ids go only when the event was really pending, so removing an event that never
    // started does not cost another one its ids.
    if (eventStarts.remove(event) > 0)
        collectTraceIds.clear();
}

void LogReport::clearMeetingEntryEvents(int event)
{
    if (handedOver([=] { clearMeetingEntryEvents(event); }))
        return;
    if (event != EventQuickMeeting && event != EventJoinMeeting)
        return;
    removeEvent(EventJoinMeeting);
    removeEvent(EventQuickMeeting);
}

// Reports an event whose start was noted elsewhere. It bypasses startEvent on purpose of its
// effect: the trace ids collected so far are kept and go into the report. A pending start of the
// same event is overwritten.
void LogReport::reportEventSince(int event, QDateTime start)
{
    if (handedOver([=] { reportEventSince(event, start); }))
        return;
    eventStarts.insert(event, QLocale::c().toString(start, kTimeFormat));
    reportUserCollect(event);
}

void LogReport::restartEvent(int event)
{
    if (handedOver([=] { restartEvent(event); }))
        return;
    // Moves the start of a pending event to now and keeps its trace ids; an event that is not
    // pending is not started by this.
    if (eventStarts.contains(event))
        eventStarts.insert(event, QLocale::c().toString(now(), kTimeFormat));
}

void LogReport::addLoginTraceId(QString traceId)
{
    if (handedOver([=] { addLoginTraceId(traceId); }))
        return;
    if (!loginTraceIds.contains(traceId))
        loginTraceIds.append(traceId);
}

void LogReport::addCollectTraceId(QString traceId)
{
    if (handedOver([=] { addCollectTraceId(traceId); }))
        return;
    // Ids keep the order in which they first came, and a repeated one is ignored.
    if (!collectTraceIds.contains(traceId))
        collectTraceIds.append(traceId);
}

void LogReport::appendNetLog(int kind, QString traceId, QString url, QString errorText)
{
    if (handedOver([=] { appendNetLog(kind, traceId, url, errorText); }))
        return;
    const ReportUser user = ReportUser::current();
    if (!user.exists)
        return;
    QJsonObject entry{{QStringLiteral("account"), user.account},
                      {QStringLiteral("timestamp"), seconds()},
                      {QStringLiteral("userId"), user.userId}};
    const QString base = ServiceAddress::current().base();
    // Strips the service's base address, so base "B" and url "B/x" give "/x". A url of another
    // host is logged whole.
    const QString path = !base.isEmpty() && url.startsWith(base) ? url.mid(base.size()) : url;
    switch (kind) {
    case NetRelink:
        entry.insert(QStringLiteral("log"), QStringLiteral("网络已连接"));
        entry.insert(QStringLiteral("logType"), QStringLiteral("NET_RELINK"));
        break;
    case NetDisconnection:
        entry.insert(QStringLiteral("log"), QStringLiteral("网络已断开"));
        entry.insert(QStringLiteral("logType"), QStringLiteral("NET_DISCONNECTION"));
        break;
    case NetServiceError:
        entry.insert(QStringLiteral("log"), QStringLiteral("网络请求，报错信息为空. ") + errorText);
        entry.insert(QStringLiteral("path"), path);
        entry.insert(QStringLiteral("traceId"), traceId);
        entry.insert(QStringLiteral("logType"), QStringLiteral("SERVICE_ERROR"));
        break;
    case NetUnableConnect:
        // The address is filled in before errorText is appended, so a "%1" inside the error text
        // is left as it is.
        entry.insert(QStringLiteral("log"),
                     QStringLiteral("网络请求，服务器无法连接，报错信息：Unable to resolve host \"%1\": No address associated with hostname.")
                             .arg(ServiceAddress::current().base())
                         + errorText);
        entry.insert(QStringLiteral("path"), path);
        entry.insert(QStringLiteral("traceId"), traceId);
        entry.insert(QStringLiteral("logType"), QStringLiteral("UNABLE_CONNECT"));
        break;
    case NetProxyOn:
        entry.insert(QStringLiteral("log"), QStringLiteral("网络代理开启"));
        break;
    case NetProxyOff:
        entry.insert(QStringLiteral("log"), QStringLiteral("网络代理关闭"));
        break;
    default:
        break;
    }
    // Every entry ends with a comma, so the file is a plain run of objects that can grow by
    // appending; NetLogFile::uploadBody makes it a JSON array.
    const QByteArray text = QJsonDocument(entry).toJson(QJsonDocument::Compact) + ',';
    QMutexLocker lock(&reportMutex());
    m_netLog.append(text);
}

void LogReport::uploadNetLog()
{
    if (handedOver([this] { uploadNetLog(); }))
        return;
    QByteArray body;
    {
        QMutexLocker lock(&reportMutex());
        // One upload at a time: entries written meanwhile wait in the log for the next one.
        QByteArray content;
        // The flag is tested before prepareUpload runs, because that call rewrites the copy. Were
        // it to run during an upload, the answer to the first request would delete entries that it
        // never carried.
        if (m_uploadInFlight || !m_netLog.prepareUpload(&content))
            return;
        m_uploadInFlight = true;
        body = NetLogFile::uploadBody(content);
    }
    // The lock is already released here: netLogAnswered takes the same mutex, and logging and
    // posting need no file access.
    APP_LOG(LOG_INFO, QStringLiteral("==========上传日志：") + LogRedactor::loggedBody(body));
    // Every outcome comes back, so that only an accepted upload removes the copy.
    request->post(ServiceAddress::api(ServicePaths::logDisconnection), body,
                  kNetLogTag, quietRequestOptions());
}

void LogReport::ensureLogFolder()
{
    QMutexLocker lock(&reportMutex());
    m_netLog.ensureFolder();
}

void LogReport::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void LogReport::netLogAnswered(const HttpAnswer& answer)
{
    QMutexLocker lock(&reportMutex());
    // Reset for success and failure alike, under the mutex that uploadNetLog holds when it tests
    // the flag.
    m_uploadInFlight = false;
    // A copy left by a failure is not lost: the next prepareUpload puts it ahead of the newer
    // entries.
    if (answer.ok())
        m_netLog.removeCopy();
    else
        APP_LOG(LOG_WARN, QStringLiteral("network event log upload failed, kept for the next upload. code=%1").arg(answer.code()));
}
