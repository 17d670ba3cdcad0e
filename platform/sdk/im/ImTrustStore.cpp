#include "ImTrustStore.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>

namespace {

QString systemBundlePath()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info && info->cainfo && *info->cainfo)
        return QString::fromLocal8Bit(info->cainfo);
    return QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The system bundle by its state, the extra file by its content (small, and it may be rewritten in place
// within one clock tick).
QByteArray keyOf(const QString& system, const QByteArray& extraPem)
{
    const QFileInfo info(system);
    return QStringLiteral("%1|%2|%3|").arg(info.absoluteFilePath()).arg(info.size())
               .arg(info.lastModified().toMSecsSinceEpoch()).toUtf8()
           + QCryptographicHash::hash(extraPem, QCryptographicHash::Sha256);
}

X509_STORE* buildStore(const QString& system, const QByteArray& extraPem)
{
    X509_STORE* store = X509_STORE_new();
    if (!store)
        return nullptr;
    if (X509_STORE_load_file(store, QFile::encodeName(system).constData()) != 1)
        ERR_clear_error();
    if (!extraPem.isEmpty()) {
        BIO* bio = BIO_new_mem_buf(extraPem.constData(), extraPem.size());
        while (bio) {
            X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
            if (!cert)
                break;
            X509_STORE_add_cert(store, cert);
            X509_free(cert);
        }
        ERR_clear_error();
        BIO_free(bio);
    }
    return store;
}

// The store for `caFile`, with a reference for the caller; null when none can be made.
X509_STORE* storeFor(const QString& caFile)
{
    static std::mutex mutex;
    static QByteArray cachedKey;
    static X509_STORE* cached = nullptr;

    const QString system = systemBundlePath();
    const QByteArray extraPem = caFile.isEmpty() ? QByteArray() : readFile(caFile);
    const QByteArray key = keyOf(system, extraPem);
    std::lock_guard<std::mutex> lock(mutex);
    if (!cached || key != cachedKey) {
        X509_STORE* fresh = buildStore(system, extraPem);
        if (!fresh)
            return nullptr;
        // Contexts made with the old store hold their own reference to it.
        if (cached)
            X509_STORE_free(cached);
        cached = fresh;
        cachedKey = key;
    }
    X509_STORE_up_ref(cached);
    return cached;
}

// Runs when libcurl has set up a new connection's TLS context. Without a store the context trusts
// nothing, so verification fails rather than being skipped.
CURLcode useStore(CURL*, void* context, void* caFile)
{
    X509_STORE* store = storeFor(*static_cast<const QString*>(caFile));
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(context), store);
    X509_STORE_free(store);
    return CURLE_OK;
}

} // namespace

void ImTrustStore::apply(CURL* curl, const QString& caFile)
{
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl reads no CA file of its own: the shared store holds the system's CAs and the extra one.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &useStore);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, const_cast<QString*>(&caFile));
}
