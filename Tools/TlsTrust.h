#pragma once

#include <QByteArray>

typedef void CURL;

// Certificate checks of every transfer: peer and host name are always verified. The installation setting
// "service/ca_bundle" may name one more CA file (PEM) to trust next to the system's CAs; the two are
// joined into one bundle in memory, built once per CA file (and again when that file changes).
class TlsTrust
{
public:
    static void apply(CURL* curl);
    // The system bundle followed by the installation's CA; empty when the installation names none or it
    // cannot be read (the system's CAs alone are used then).
    static QByteArray combinedBundle();
};
