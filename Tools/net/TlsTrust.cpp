#include "Tools/net/TlsTrust.h"

#include "InstallationSettings.h"
#include "QsLog/Logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {
const char* const kFallbackSystemBundle = "/etc/ssl/certs/ca-certificates.crt";

QString systemBundlePath()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info && info->cainfo && *info->cainfo)
        return QString::fromLocal8Bit(info->cainfo);
    return QString::fromLatin1(kFallbackSystemBundle);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The installation's CA file and its state; a new key means the store is built again.
QString caFileKey(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    return QStringLiteral("%1|%2|%3").arg(info.absoluteFilePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// Adds every certificate of a PEM text to the store; the number added.
int addPem(X509_STORE* store, const QByteArray& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    if (!bio)
        return 0;
    int added = 0;
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        added += X509_STORE_add_cert(store, cert) == 1;
        X509_free(cert);
    }
    ERR_clear_error();
    BIO_free(bio);
    return added;
}

X509_STORE* buildStore(const QString& extra)
{
    X509_STORE* store = X509_STORE_new();
    if (!store)
        return nullptr;
    const QByteArray system = systemBundlePath().toLocal8Bit();
    if (X509_STORE_load_file(store, system.constData()) != 1) {
        ERR_clear_error();
        APP_LOG(LOG_WARN, QStringLiteral("system CA bundle cannot be read: %1").arg(QString::fromLocal8Bit(system)));
    }
    if (!extra.isEmpty() && addPem(store, readAll(extra)) == 0)
        APP_LOG(LOG_WARN, QStringLiteral("CA file of the installation cannot be read: %1").arg(extra));
    return store;
}

// Hands the shared store to the TLS context of a new connection, after libcurl has set it up. With no
// store the context trusts nothing, so verification fails rather than being skipped.
CURLcode shareStore(CURL*, void* context, void*)
{
    X509_STORE* store = TlsTrust::store();
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(context), store);
    X509_STORE_free(store);
    return CURLE_OK;
}
}  // namespace

X509_STORE* TlsTrust::store()
{
    static QMutex mutex;
    static QString cachedKey;
    static X509_STORE* cached = nullptr;

    const QString extra = InstallationSettings::instance()->value(QStringLiteral("service/ca_bundle"));
    const QString key = caFileKey(extra);
    QMutexLocker lock(&mutex);
    if (!cached || key != cachedKey) {
        X509_STORE* fresh = buildStore(extra);
        if (!fresh)
            return nullptr;
        // Contexts that use the old store keep their own reference to it.
        if (cached)
            X509_STORE_free(cached);
        cached = fresh;
        cachedKey = key;
    }
    X509_STORE_up_ref(cached);
    return cached;
}

QByteArray TlsTrust::combinedBundle()
{
    static QMutex mutex;
    static QString cachedKey;
    static QByteArray cached;

    const QString extra = InstallationSettings::instance()->value(QStringLiteral("service/ca_bundle"));
    if (extra.isEmpty())
        return QByteArray();
    const QFileInfo info(extra);
    const QString key = QStringLiteral("%1|%2|%3").arg(info.absoluteFilePath()).arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch());
    QMutexLocker lock(&mutex);
    if (key == cachedKey)
        return cached;
    const QByteArray extraPem = readAll(extra);
    if (!extraPem.contains("-----BEGIN CERTIFICATE-----")) {
        APP_LOG(LOG_WARN, QStringLiteral("CA file of the installation cannot be read: %1").arg(extra));
        cachedKey = key;
        cached.clear();
        return cached;
    }
    QByteArray bundle = readAll(systemBundlePath());
    if (!bundle.isEmpty() && !bundle.endsWith('\n'))
        bundle += '\n';
    bundle += extraPem;
    cachedKey = key;
    cached = bundle;
    return cached;
}

void TlsTrust::apply(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl loads no CA file of its own: the shared store holds the system's CAs and the installation's.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &shareStore);
}
