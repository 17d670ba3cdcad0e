/*
 * Uploads the crash files of the reports folder in passes: each pass sends the files that qualify,
 * then waits in a local event loop until all their answers are in. An accepted file is renamed to
 * .bak and deleted by a later pass or run; a refused one keeps its name for the next run. The
 * passes end when one starts no upload or the thread is asked to stop. The session and the settle
 * time have to be set before uploadCrashFiles to count from its first pass.
 */
#include "Services/CrashFile.h"

#include "AppDataLocation.h"
#include "PrivateFiles.h"
#include "QsLog/CDateTime.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/report/ReportUser.h"
#include "Tools/util/Utils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <algorithm>

namespace {
// Shared by all CrashFile objects, so two runs in the process cannot send the same files at once.
// It is not recursive: a call made from inside the wait loop, on the same thread, also fails
// tryLock and returns.
QMutex g_runMutex;
}

CrashFile::CrashFile(QObject* parent)
    : QObject(parent)
    , request(new HttpRequrest(this))
{
    connect(request, &HttpRequrest::response, this, &CrashFile::handleHttpResponse, Qt::QueuedConnection);
    connect(request, &HttpRequrest::requestFail, this, &CrashFile::handleHttpResponse, Qt::QueuedConnection);
    // Every upload's answer counts towards the pass, whatever its tag or outcome.
    m_answers.otherwise(this, &CrashFile::uploadAnswered).handlesFailures();
}

CrashFile::~CrashFile() = default;

CrashFile::Session CrashFile::captureSession()
{
    return {RequestSnapshot::capture(), ServiceAddress::current().base()};
}

void CrashFile::setSession(const Session& session)
{
    // From here on upload() takes the token, location tag and base address from this session;
    // without one it reads the current values for each file.
    m_session = session;
    request->setSnapshot(session.request);
}

QString CrashFile::reportsFolder() { return appDataLocation() + QStringLiteral("/crashes/reports/"); }

void CrashFile::setSettleSeconds(int seconds) { m_settleSeconds = qMax(0, seconds); }

bool CrashFile::isDone(const QFileInfo& file) { return file.size() == 0 || file.fileName().endsWith(QLatin1String(".bak")); }

void CrashFile::uploadCrashFiles()
{
    if (!g_runMutex.tryLock()) {
        APP_LOG(LOG_INFO, QStringLiteral("crash upload already running"));
        return;
    }
    const QString folder = reportsFolder();
    QDir dir(folder);
    if (!dir.exists()) {
        PrivateFiles::makeFolder(folder);
        g_runMutex.unlock();
        return;
    }
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files)) {
        if (isDone(entry))
            QFile::remove(entry.absoluteFilePath());
    }

    // Names already tried in this run. A refused file stays in the folder under its own name;
    // without this list every pass would send it again and the loop might never end.
    QStringList sent;
    // Asked to end (the program quits): no further pass.
    while (!QThread::currentThread()->isInterruptionRequested()) {
        dir.refresh();
        QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::Readable | QDir::Writable);
        // Smallest first, equal sizes by descending name: c with 300 bytes, a and b with 100 each
        // go out as b, a, c.
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return a.size() != b.size() ? a.size() < b.size() : a.fileName() > b.fileName();
        });
        // Leaves out files that may still be being written. With 5 seconds at 12:00:10, a file
        // changed at 12:00:05 is sent and one changed at 12:00:07 is not; it gets another chance
        // only if this pass sends something, else in a later run.
        const QDateTime settled = QDateTime::currentDateTime().addSecs(-m_settleSeconds);
        int started = 0;
        for (const QFileInfo& file : files) {
            if (isDone(file)) {
                QFile::remove(file.absoluteFilePath());
            } else if (!sent.contains(file.fileName()) && file.lastModified() <= settled) {
                upload(file);
                sent.append(file.fileName());
                ++started;
            }
        }
        if (started == 0)
            break;
        // The answers arrive as queued calls on this thread.
        QEventLoop wait;
        m_wait = &wait;
        if (m_pending > 0)
            wait.exec();
        // The loop is a local of this pass; a pointer left behind would let a later answer call
        // quit() on a destroyed object.
        m_wait = nullptr;
    }
    g_runMutex.unlock();
}

void CrashFile::upload(const QFileInfo& file)
{
    ReportUser user;
    if (m_session) {
        user.accessToken = m_session->request.accessToken;
        user.xlocation = m_session->request.locationTag;
    } else {
        user = ReportUser::current();
    }
    const QString base = m_session ? m_session->baseUrl : ServiceAddress::current().base();
    const QString path = file.absoluteFilePath();
    auto* fields = new QMap<QString, QString>{
        {QStringLiteral("creationTime"), CDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("md5"), fileMd5(path)},
        {QStringLiteral("sendfile"), path}};
    // Every outcome comes back: the run waits for all of them.
    QVariantMap* options = LogReport::uploadOptions(path, user.bearerHeaders()).release();
    // Counted before sending, so the answer always finds its upload in the count.
    ++m_pending;
    request->sendFile(QString(), ServiceAddress(base).at(ServicePaths::logCrashFile), fields,
                      options);
}

void CrashFile::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void CrashFile::uploadAnswered(const HttpAnswer& answer)
{
    const QString path = LogReport::uploadedFile(answer.options());
    if (answer.ok()) {
        // Renamed before the count drops, so the next pass lists the file as .bak and removes it.
        if (!path.isEmpty())
            QFile::rename(path, path + QStringLiteral(".bak"));
    } else {
        APP_LOG(LOG_ERROR, QStringLiteral("errocode: %1.msg: %2").arg(answer.code()).arg(answer.loggedMsg()));
    }
    // The last outstanding answer ends the wait. The first test keeps an answer that was not
    // counted from taking the number below 0.
    if (m_pending > 0 && --m_pending == 0 && m_wait)
        m_wait->quit();
}

QString CrashFile::fileMd5(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    qint64 remaining = file.size();
    // Reads in pieces to keep large files out of memory: 25000 bytes come as 10240, 10240 and
    // 4520. An empty chunk means nothing more can be read, and without the break the loop would
    // not end.
    while (remaining > 0) {
        const QByteArray chunk = file.read(qMin<qint64>(remaining, 10240));
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
        remaining -= chunk.size();
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString CrashFile::createJwtToken() { return Utils::createJwtToken(); }

void CrashFile::copyCrashReports(const QList<QFileInfo>& files, const QString& target)
{
    static const QStringList suffixes{QStringLiteral("crash"), QStringLiteral("hang"), QStringLiteral("ips"), QStringLiteral("panic")};
    for (const QFileInfo& file : files) {
        // The name part is matched with its case, the suffix without: ".IPS" passes as "ips".
        if (!file.fileName().contains(QLatin1String("Tessaly")) || !suffixes.contains(file.suffix().toLower()))
            continue;
        // Keeps the name up to its first dot, so "x.1.ips" is copied as "x". The target is simply
        // put in front and has to end with a slash.
        const QString copy = target + file.fileName().section(QLatin1Char('.'), 0, 0);
        QFile source(file.absoluteFilePath());
        if (source.copy(copy)) {
            // The .dmp name is given only once the copy has succeeded. QFile::copy does not
            // overwrite, so an existing file of that name sends the report to the error branch and
            // leaves its source in place.
            QFile::rename(copy, copy + QStringLiteral(".dmp"));
            QFile::remove(file.absoluteFilePath());
        } else {
            APP_LOG(LOG_ERROR, QStringLiteral("copy file failed. source=%1, dst=%2, reason=%3")
                                   .arg(file.absoluteFilePath(), copy, source.errorString()));
        }
    }
}
