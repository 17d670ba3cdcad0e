#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

// The rule for certificates the web engine refuses: one is accepted only when its chain, leaf first,
// verifies for the page's host name (or address) against the same trust as every request of the
// program: the system's CAs plus the installation's "service/ca_bundle" (TlsTrust).
class CertificateCheck
{
public:
    static bool verifiesFor(const QList<QSslCertificate>& chain, const QString& host);
};
