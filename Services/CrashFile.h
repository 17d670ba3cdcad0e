#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/RequestSnapshot.h"

#include <optional>

class HttpAnswer;
class HttpRequrest;
class QEventLoop;

// Sends the crash dumps of the crash database's "reports" folder to the service, one multipart request
// per dump, and removes each dump once the service has accepted it (HTTP 200). One run per session
// start, on a worker thread of its own; the run waits in an event loop for the answers of each pass.
// Only one run at a time: a run that finds another one in progress ends at once.
class CrashFile : public QObject
{
    Q_OBJECT
public:
    // A dump modified less than this many seconds ago may still be written and waits for a later run.
    static constexpr int kSettleSeconds = 5;

    // What a run needs of the session, copied on the GUI thread before the run's thread starts.
    struct Session
    {
        RequestSnapshot request; // headers and proxy of the uploads
        QString baseUrl;         // the service's address
    };
    // GUI thread only.
    static Session captureSession();

    explicit CrashFile(QObject* parent = nullptr);
    ~CrashFile() override;

    // app-data folder + "/crashes/reports/": where the crash handler leaves finished dumps.
    static QString reportsFolder();

    // One run; blocks the calling thread until every upload it started has been answered.
    void uploadCrashFiles();
    // How long a dump must have been left alone before a run sends it (kSettleSeconds unless set).
    void setSettleSeconds(int seconds);
    // The run then reads only this copy, never the live session.
    void setSession(const Session& session);

    static QString fileMd5(const QString& path);
    // The client's signed token, as the core utilities build it.
    static QString createJwtToken();
    // Crash reports of the product ("*Tessaly*.crash|hang|ips|panic") moved into the target folder text
    // (ending in a separator) as "<name before the first dot>.dmp".
    static void copyCrashReports(const QList<QFileInfo>& files, const QString& target);

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void uploadAnswered(const HttpAnswer& answer);
    void upload(const QFileInfo& file);
    static bool isDone(const QFileInfo& file);

    HttpRequrest* request = nullptr;
    int m_settleSeconds = kSettleSeconds;
    std::optional<Session> m_session;
    int m_pending = 0;              // uploads of the current pass still waiting for an answer
    QEventLoop* m_wait = nullptr;   // the pass's wait, while it runs
    AnswerRoutes m_answers{QStringLiteral("CrashFile")};
};
