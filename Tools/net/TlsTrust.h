#pragma once

#include <QByteArray>

typedef void CURL;
typedef struct x509_store_st X509_STORE;

// Certificate checks of every transfer: peer and host name are always verified. The installation setting
// "service/ca_bundle" may name one more CA file (PEM) to trust next to the system's CAs. The trusted
// certificates are parsed once into one store (again only when that file changes) which every transfer's
// TLS context shares, instead of each transfer reading the whole system bundle again.
class TlsTrust
{
public:
    static void apply(CURL* curl);
    // The shared store with a reference for the caller (X509_STORE_free it); null when none can be made.
    static X509_STORE* store();
    // The system bundle followed by the installation's CA; empty when the installation names none or it
    // cannot be read (the system's CAs alone are used then).
    static QByteArray combinedBundle();
};
