/*
 * Routes a libcurl handle through a proxy, names that route with a key and reads the handle's
 * timings once a transfer is over. A proxy text in the request's options goes before the
 * application's proxy in m_snapshot. applyProxy and routeKey choose by the same order, so the key
 * follows the proxy that is applied; a change to one has to be made in the other.
 */
#include "Tools/net/CurlUtil.h"

#include "QsLog/Logger.h"
#include "Tools/net/ProxyConnection.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/util/Utils.h"

#include <QCryptographicHash>
#include <QNetworkProxy>

void CurlUtil::applyProxy(CURL* curl, QVariantMap* option) const
{
    const QString proxyText = option ? option->value(RequestOption::Proxy).toString() : QString();
    // An option's proxy counts even while the application's is switched off; with neither, the
    // handle stays as it came.
    if (proxyText.isEmpty() && !m_snapshot.proxyEnabled)
        return;
    const QNetworkProxy proxy = proxyText.isEmpty() ? m_snapshot.appProxy : Utils::parseProxyUrl(proxyText);
    const bool withUser = !proxy.user().isEmpty();
    switch (proxy.type()) {
    case QNetworkProxy::Socks5Proxy: {
        // "socks5h" leaves resolving the target's host name to the proxy; "socks5" would look it
        // up on this machine.
        const QByteArray address = QStringLiteral("socks5h://%1:%2").arg(ProxyConnection::hostForAddress(proxy.hostName())).arg(proxy.port()).toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXY, address.constData());
        curl_easy_setopt(curl, CURLOPT_SOCKS5_AUTH, long(CURLAUTH_BASIC));
        break;
    }
    case QNetworkProxy::HttpProxy: {
        const QByteArray address = QStringLiteral("%1:%2").arg(ProxyConnection::hostForAddress(proxy.hostName())).arg(proxy.port()).toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXY, address.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        // Asks for a CONNECT tunnel for plain http targets too; by default libcurl tunnels https
        // alone.
        curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
        break;
    }
    default:
        return;
    }
    // Given apart from the address. libcurl percent-decodes these two, so they go in encoded and arrive at
    // the proxy exactly as typed, whatever characters they hold.
    if (withUser) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, escape(proxy.user()).toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, escape(proxy.password()).toUtf8().constData());
    }
}

QByteArray CurlUtil::proxyKey() const
{
    if (!m_snapshot.proxyEnabled)
        return QByteArray();
    // User and password enter the text below by one arg() call, so a user name holding "%5" is not
    // mistaken for the password's place.
    const QNetworkProxy& p = m_snapshot.appProxy;
    // Hashed: the pool need not hold the proxy password.
    const QString text = QStringLiteral("%1|%2|%3|%4|%5").arg(int(p.type())).arg(p.hostName()).arg(p.port()).arg(p.user(), p.password());
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QByteArray CurlUtil::routeKey(const QVariantMap* option) const
{
    const QString proxyText = option ? option->value(RequestOption::Proxy).toString() : QString();
    if (proxyText.isEmpty())
        return proxyKey();
    // Hashed as written, so two spellings of one proxy count as two routes.
    return QCryptographicHash::hash(proxyText.toUtf8(), QCryptographicHash::Sha256).toHex();
}

TransferTimings CurlUtil::readTimings(CURL* curl)
{
    // libcurl counts these times in microseconds from the start of the transfer, so each includes
    // the stages before it. A value that cannot be read leaves its field at the default.
    TransferTimings t;
    curl_off_t value = 0;
    if (curl_easy_getinfo(curl, CURLINFO_NAMELOOKUP_TIME_T, &value) == CURLE_OK)
        t.dnsResolveMs = qint64(value) / 1000;
    curl_off_t connect = 0;
    const bool haveConnect = curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connect) == CURLE_OK;
    if (haveConnect)
        t.tcpConnectMs = qint64(connect) / 1000;
    curl_off_t appConnect = 0;
    // The TLS time alone is a difference: connect 30500 and appConnect 80200 give 49700 / 1000 =
    // 49 ms. Without TLS appConnect is 0 and the field is left alone.
    if (haveConnect && curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &appConnect) == CURLE_OK
        && appConnect > connect)
        t.tlsHandshakeMs = qint64(appConnect - connect) / 1000;
    if (curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &value) == CURLE_OK)
        t.requestSendStartMs = qint64(value) / 1000;
    if (curl_easy_getinfo(curl, CURLINFO_STARTTRANSFER_TIME_T, &value) == CURLE_OK)
        t.firstByteMs = qint64(value) / 1000;
    if (curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &value) == CURLE_OK)
        t.totalTimeMs = qint64(value) / 1000;
    return t;
}

void CurlUtil::logTimings(CURL* curl, const QString& uuid)
{
    const TransferTimings t = readTimings(curl);
    APP_LOG(LOG_INFO, QStringLiteral("uuid=%1,dns_resolve_ms=%2,tcp_connect_ms=%3,tls_handshake_ms=%4,"
                                     "request_send_start_ms=%5,first_byte_ms=%6,total_time_ms=%7")
                          .arg(uuid)
                          .arg(t.dnsResolveMs)
                          .arg(t.tcpConnectMs)
                          .arg(t.tlsHandshakeMs)
                          .arg(t.requestSendStartMs)
                          .arg(t.firstByteMs)
                          .arg(t.totalTimeMs));
}
