#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/report/NetLogFile.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class HttpAnswer;

class HttpRequrest;

// The program-wide reporter of usage and error events: signed operation and error reports, user-operation
// timing reports, and the network event log with its upload. Reports are fire-and-forget. It lives on
// the GUI thread whoever creates it; a call from another thread (a request object's failure on its
// worker thread, the engine's callbacks) is handed to it there, queued. The network event log file is
// guarded by the report mutex.
class LogReport : public QObject
{
    Q_OBJECT
public:
    // ReportOperation: the operation kinds of the operation reports.
    enum ReportOperation {
        OperationCreate = 0,
        OperationEnd = 1,
        OperationCameraOn = 2,
        OperationCameraOff = 3,
        OperationMicrophoneOn = 4,
        OperationMicrophoneOff = 5,
        OperationNone = 6,
        OperationBoard = 7,
        OperationScreen = 8,
        OperationDenoiseOn = 9,
        OperationDenoiseOff = 10,
        OperationInterceptFraud = 11,
        OperationLoginBlocked = 12,
    };
    // CollectEvent: the timed user operations.
    enum CollectEvent {
        EventPasswordLogin = 0,
        EventSmsLogin = 1,
        EventQuickMeeting = 2,
        EventAgendasLoad = 3,
        EventContactLoad = 4,
        EventJoinMeeting = 5,
        EventUnused = 6,
        EventBookMeeting = 7,
    };
    // NetLogKind: what an entry of the network event log records.
    enum NetLogKind {
        NetRelink = 0,
        NetDisconnection = 1,
        NetServiceError = 2,
        NetUnableConnect = 3,
        NetProxyOn = 4,
        NetProxyOff = 5,
    };

    static LogReport* instance();
    // Guards the creation of the reporter and every access to the network event log files.
    static QMutex& reportMutex();

    // `clock` gives the time of the timing reports; an empty one is the local time.
    explicit LogReport(QObject* parent = nullptr, std::function<QDateTime()> clock = {});
    ~LogReport() override;

    void reportLogin();
    void reportMeetingFailure(QString traceId, QString meetingSort, int operation);
    void reportMeetingOperation(int operation, bool succeeded, QString traceId);
    void reportSdkStatus(bool audioVideoOk, bool shareOk);
    void reportOperationEvent(int operation, QString traceId, QString account);

    void startEvent(int event, QDateTime start);
    void reportUserCollect(int event);
    void reportMeetingEntry();
    void removeEvent(int event);
    void clearMeetingEntryEvents(int event);
    void reportEventSince(int event, QDateTime start);
    void restartEvent(int event);
    void addLoginTraceId(QString traceId);
    void addCollectTraceId(QString traceId);

    void appendNetLog(int kind, QString traceId, QString url, QString errorText);
    void uploadNetLog();
    void ensureLogFolder();

    // A new option map of a fire-and-forget report: no toast, no re-login prompt, no loading overlay.
    static QVariantMap* reportOptions();
    // A new option map of a background request whose every outcome (refusal, 401, network failure) comes
    // back to its owner, with no toast, no re-login prompt and no loading overlay.
    static QVariantMap* quietRequestOptions();
    // The options of a log file upload: those of a quiet request, no overall time limit, the bearer
    // headers, and the file's path, which comes back with the answer (uploadedFile).
    static RequestOptions uploadOptions(const QString& filePath, const QMap<QString, QString>& headers);
    static QString uploadedFile(const QVariantMap& options);

    QString netLogFolderPath() const { return netLogFolder; }
    QString netLogFilePath() const { return netLogFile; }
    bool isEventPending(int event) const { return eventStarts.contains(event); }
    QStringList pendingCollectTraceIds() const { return collectTraceIds; }
    QStringList pendingLoginTraceIds() const { return loginTraceIds; }

private slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    // The network event log's upload answered: its copy goes once the service has it.
    void netLogAnswered(const HttpAnswer& answer);
    void readDeviceInfo();
    // True when the caller is not on the reporter's thread: `call` then runs there later, queued.
    bool handedOver(const std::function<void()>& call);
    QDateTime now() const;
    // Signs and posts an operation report to ServicePaths::logNormal.
    void postSigned(const QJsonObject& body, const QString& xlocation);
    static void addOperationTexts(QJsonObject& body, int operation, bool succeeded);

    QString deviceManufacturer;
    QString deviceModel;
    QString deviceVersion;
    QString internalIP;
    HttpRequrest* request = nullptr;
    QString netLogFolder;
    QString netLogFile;
    QMap<int, QString> eventStarts;
    QStringList loginTraceIds;
    QStringList collectTraceIds;

    NetLogFile m_netLog;
    bool m_uploadInFlight = false; // guarded by the report mutex
    AnswerRoutes m_answers{QStringLiteral("LogReport")};
    std::function<QDateTime()> m_clock;
};
