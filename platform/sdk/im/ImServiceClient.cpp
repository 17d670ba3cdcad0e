/*
 * Sends one JSON object per call to the service and turns the outcome into a Reply, and reads the
 * service's address and CA file from the installation file. Each post() makes its own curl handle
 * and only reads the two stored strings, so calls share no transfer state. A failure is told in
 * the Reply, never by an exception of its own.
 */
#include "ImServiceClient.h"

#include "ImTrustStore.h"
#include "InstallationLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <curl/curl.h>

#include <unistd.h>

#include <memory>

namespace {
size_t collect(char* data, size_t size, size_t count, void* target)
{
    // libcurl hands over an answer in pieces, so each is appended; returning a different byte
    // count would make it fail the transfer.
    static_cast<QByteArray*>(target)->append(data, int(size * count));
    return size * count;
}

int progress(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* abort = static_cast<const std::atomic<bool>*>(flag);
    // A nonzero return makes libcurl end the transfer with an error, which post() reports as not
    // reached.
    return abort && abort->load() ? 1 : 0;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One value of an installation line: key="value" with \\, \" and \n escapes, or a bare value.
QString unquote(QString value)
{
    value = value.trimmed();
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return value;
    const QString inner = value.mid(1, value.size() - 2);
    QString out;
    for (int i = 0; i < inner.size(); ++i) {
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size()) {
            const QChar next = inner.at(++i);
            // After a backslash, n becomes a line break and any other character stands for itself:
            // a\"b gives a"b. A lone backslash at the very end is kept.
            out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
        } else {
            out += inner.at(i);
        }
    }
    return out;
}

struct CurlDeleter
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
}

ImServiceClient::ImServiceClient(QString baseUrl, QString caFile)
    : m_baseUrl(std::move(baseUrl)), m_caFile(std::move(caFile))
{
    // The paths given to post() begin with a slash, so trailing ones here would be doubled in the
    // URL.
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

void ImServiceClient::readInstallation(QString* baseUrl, QString* caFile)
{
    // The program's own file, chosen as the program chooses it.
    QString folder;
    char exe[4096];
    // readlink adds no terminating null, so the length n bounds the text below; on failure the
    // folder stays empty.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0)
        folder = QFileInfo(QString::fromLocal8Bit(exe, int(n))).absolutePath();
    const QString path = InstallationLookup::choose(QString::fromLocal8Bit(qgetenv("TESSALY_INSTALLATION")),
                                                    QStringLiteral(TESSALY_SYSTEM_INSTALLATION), folder);
    QString section;
    // A file that can't be opened reads as empty, and then both outputs keep the values the caller
    // gave them.
    for (const QByteArray& raw : readFile(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without a key. Only the first equals sign splits the line, so a value may
        // contain more of them; a repeated key overwrites the earlier value.
        if (eq <= 0 || section != QLatin1String("service"))
            continue;
        const QString key = line.left(eq).trimmed();
        if (key == QLatin1String("base_url"))
            *baseUrl = unquote(line.mid(eq + 1));
        else if (key == QLatin1String("ca_bundle"))
            *caFile = unquote(line.mid(eq + 1));
    }
}

ImServiceClient::Reply ImServiceClient::post(const QString& path, const QJsonObject& body, int timeoutMs,
                                             const std::atomic<bool>* abort) const
{
    Reply reply;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        reply.error = QStringLiteral("curl_easy_init failed");
        return reply;
    }
    const QByteArray url = (m_baseUrl + path).toUtf8();
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray answer;
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // libcurl keeps this pointer without copying the bytes, so payload must live until the
    // transfer is over.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, payload.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(payload.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    // Connecting gets at most 10 s of the total: a 15000 ms call allows 10000, a 5000 ms call all
    // 5000.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(timeoutMs, 10000)));
    // Keeps libcurl from using signals for time-outs, which matters because transfers run on
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // The installation's CA is trusted in addition to the system's, never instead of verification.
    ImTrustStore::apply(c, m_caFile);
    if (abort) {
        // libcurl calls the progress function only when this option is off.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abort));
    }
    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        reply.error = QString::fromUtf8(curl_easy_strerror(result));
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Any HTTP status counts as reached, 500 too; callers must look at httpStatus and the body
    // themselves.
    reply.reached = true;
    reply.httpStatus = int(status);
    reply.body = QJsonDocument::fromJson(answer).object();
    return reply;
}
