#include "TlsTrust.h"

#include "InstallationSettings.h"
#include "QsLog/Logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <curl/curl.h>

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
}  // namespace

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
    const QByteArray bundle = combinedBundle();
    if (bundle.isEmpty())
        return;
    curl_blob blob;
    blob.data = const_cast<char*>(bundle.constData());
    blob.len = size_t(bundle.size());
    blob.flags = CURL_BLOB_COPY;
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
}
