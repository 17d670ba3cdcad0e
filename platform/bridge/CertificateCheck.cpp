/*
 * Checks a certificate chain with OpenSSL against the program's own trust store and one host name
 * or address. The chain is converted from Qt to OpenSSL objects, the first as the leaf and the
 * rest as untrusted helpers for building the path. Purpose and name are set on the context before
 * the single verification call, so one result covers path, validity and name. Each failure on the
 * way, down to a certificate that does not parse, returns false.
 */
#include "platform/bridge/CertificateCheck.h"

#include "Tools/net/TlsTrust.h"

#include <QHostAddress>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct StackFree {
    // Frees the certificates along with the stack, so a certificate pushed successfully must not
    // be freed anywhere else.
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};

// The caller owns the result; null means empty or unparsable DER. d2i_X509 advances the pointer it
// is given, hence the separate `data`.
X509* fromQt(const QSslCertificate& certificate)
{
    const QByteArray der = certificate.toDer();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(der.constData());
    return der.isEmpty() ? nullptr : d2i_X509(nullptr, &data, der.size());
}

} // namespace

bool CertificateCheck::verifiesFor(const QList<QSslCertificate>& chain, const QString& host)
{
    if (chain.isEmpty() || host.isEmpty())
        return false;
    std::unique_ptr<X509, X509Free> leaf(fromQt(chain.first()));
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    if (!leaf || !intermediates)
        return false;
    for (int i = 1; i < chain.size(); ++i) {
        X509* cert = fromQt(chain.at(i));
        if (!cert || sk_X509_push(intermediates.get(), cert) == 0) {
            // A failed push leaves the certificate with this function; X509_free accepts null, so
            // the parse failure can share this path.
            X509_free(cert);
            return false;
        }
    }
    std::unique_ptr<X509_STORE, StoreFree> store(TlsTrust::store());
    // Declared last so it is destroyed first: the context only borrows the store, leaf and
    // intermediates.
    std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    if (!store || !context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1)
        return false;

    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // A URL's IPv6 host may come in brackets, which no address parser takes: "[::1]" becomes
    // "::1".
    QString name = host;
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    QHostAddress address;
    const bool isAddress = address.setAddress(name);
    const QByteArray text = (isAddress ? address.toString() : name.toLower()).toUtf8();
    const int named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(param, text.constData())
                                : X509_VERIFY_PARAM_set1_host(param, text.constData(), size_t(text.size()));
    // Without a name set, verification would pass a valid chain issued for some other host, so a
    // failure here must refuse.
    if (named != 1)
        return false;
    return X509_verify_cert(context.get()) == 1;
}
