#pragma once

#include <QString>

typedef void CURL;

// The certificates the stand-in's transfers trust: the system's CAs and the installation's extra CA file.
// They are parsed once into one OpenSSL store that every transfer's TLS context shares (parsing the
// system bundle costs tens of milliseconds, and the long poll makes a transfer every few seconds); the
// store is built again only when the extra file's content or the system bundle changes. Peer and host
// name are always verified.
class ImTrustStore
{
public:
    // Sets `curl`'s certificate checks to the shared store with `caFile` (may be empty) added.
    static void apply(CURL* curl, const QString& caFile);
};
