// Feeds arbitrary text to Utils::parseProxyUrl. Fields never carry the separators, and a proxy of a known
// scheme written back in the documented form reads back to the same fields.
#include "Tools/util/Utils.h"

#include <QNetworkProxy>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool sameFields(const QNetworkProxy& a, const QNetworkProxy& b)
{
    return a.type() == b.type() && a.hostName() == b.hostName() && a.port() == b.port() && a.user() == b.user()
           && a.password() == b.password();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QNetworkProxy proxy = Utils::parseProxyUrl(text);

    for (const QString& field : {proxy.hostName(), proxy.user(), proxy.password()})
        check(!field.contains(QLatin1Char(':')) && !field.contains(QLatin1Char('@')));
    check(sameFields(proxy, Utils::parseProxyUrl(text)));

    const bool socks = proxy.type() == QNetworkProxy::Socks5Proxy;
    if (!socks && proxy.type() != QNetworkProxy::HttpProxy)
        return 0;
    QString written = (socks ? QStringLiteral("socks5://") : QStringLiteral("http://")) + proxy.hostName()
                      + QLatin1Char(':') + QString::number(proxy.port());
    if (!proxy.user().isEmpty() || !proxy.password().isEmpty())
        written += QLatin1Char('@') + proxy.user() + QLatin1Char(':') + proxy.password();
    check(sameFields(Utils::parseProxyUrl(written), proxy));
    return 0;
}
