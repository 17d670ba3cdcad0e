/*
 * Makes, loads and saves a small certificate chain with OpenSSL: a self-signed CA and a server
 * certificate signed by it. loadOrCreate() is the usual way in: it reads an existing set from a
 * folder, or calls create() and then save(). create() and load() build everything in local owners
 * and replace the members only once all of it has succeeded, so a failure leaves the previous set
 * in place. Failures go through one helper that adds OpenSSL's own reason to the message.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {
struct TestCertificatesBioFree { void operator()(BIO* bio) const { BIO_free_all(bio); } };
using TestCertificatesBioPtr = std::unique_ptr<BIO, TestCertificatesBioFree>;

const char* const kCaCert = "ca.pem";
const char* const kCaKey = "ca-key.pem";
const char* const kServerCert = "server.pem";
const char* const kServerKey = "server-key.pem";

bool testCertificatesFail(QString* error, const QString& text)
{
    if (error) {
        // ERR_get_error() takes the earliest entry from the thread's queue, which is usually
        // nearest to the cause. The rest is cleared below, even when the caller wants no text, so
        // that it cannot show up in a later message.
        const unsigned long code = ERR_get_error();
        char detail[256] = {0};
        if (code)
            ERR_error_string_n(code, detail, sizeof detail);
        *error = code ? text + QStringLiteral(": ") + QString::fromLatin1(detail) : text;
    }
    ERR_clear_error();
    return false;
}

EVP_PKEY* newKey()
{
    // P-256 keys: made in no time, and every TLS client here takes them.
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
}

// Adds one extension written in OpenSSL's configuration syntax. The context gives access to both
// certificates, because "hash" is computed from the subject's public key and "keyid" is copied
// from the issuer's key identifier; both must be set before the call.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext stores a copy at the end of the list, so the local extension is freed whether
    // or not this succeeds.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

bool setRandomSerial(X509* cert)
{
    BIGNUM* bn = BN_new();
    // 63 random bits keep the serial positive and within eight bytes.
    bool ok = bn && BN_rand(bn, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1;
    ok = ok && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) != nullptr;
    BN_free(bn);
    return ok;
}

// Builds and signs a certificate that the caller owns, or returns null. Without an issuer it
// becomes a CA signed with its own key, in which case issuerKey must belong to subjectKey;
// otherwise it is a server certificate.
X509* newCertificate(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long days)
{
    X509* cert = X509_new();
    if (!cert)
        return nullptr;
    X509_NAME* name = X509_get_subject_name(cert);
    // The version field counts from zero, so 2 means X.509 v3, which the extensions need. The
    // chain's order matters at its end: a self-signed certificate copies its own subject as
    // issuer, so the name entries have to be in place first.
    bool ok = X509_set_version(cert, 2) == 1 && setRandomSerial(cert)
        // An hour of slack for clocks that are a little behind.
        && X509_gmtime_adj(X509_getm_notBefore(cert), -3600) && X509_gmtime_adj(X509_getm_notAfter(cert), days * 86400L)
        && X509_set_pubkey(cert, subjectKey) == 1
        && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Norvane"), -1, -1, 0) == 1
        && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1
        && X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name) == 1;
    X509* signer = issuer ? issuer : cert;
    if (ok && !issuer) {
        // pathlen:0 lets this CA sign end certificates but no further CA below it.
        ok = addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0")
            && addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign")
            && addExtension(cert, signer, NID_subject_key_identifier, "hash");
    } else if (ok) {
        ok = addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment")
            && addExtension(cert, signer, NID_ext_key_usage, "serverAuth")
            && addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")
            && addExtension(cert, signer, NID_subject_key_identifier, "hash")
            && addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers all the fields and extensions set before it.
    // X509_sign returns the signature's size, hence the test for a positive value.
    ok = ok && X509_sign(cert, issuerKey, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

// A missing or unreadable file gives an empty array, which the PEM readers below turn into null,
// so load() needs only one check for both cases.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

X509* certFromPem(const QByteArray& pem)
{
    // The BIO reads straight from the array's memory without copying it, so pem has to outlive the
    // BIO.
    TestCertificatesBioPtr bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    return bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr;
}

EVP_PKEY* keyFromPem(const QByteArray& pem)
{
    TestCertificatesBioPtr bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    return bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
}

QByteArray toPem(X509* cert)
{
    TestCertificatesBioPtr bio(BIO_new(BIO_s_mem()));
    if (!cert || !bio || PEM_write_bio_X509(bio.get(), cert) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data pointer belongs to the BIO, so the bytes are copied before the BIO is freed on
    // return.
    return QByteArray(data, int(size));
}

QByteArray toPem(EVP_PKEY* key)
{
    TestCertificatesBioPtr bio(BIO_new(BIO_s_mem()));
    // No cipher and no passphrase are given, so the key is written as unencrypted PEM.
    if (!key || !bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

bool writeFile(const QString& path, const QByteArray& data, bool secret)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The permissions are narrowed while the file is still empty, before the key is written to it.
    if (secret)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(data) == data.size();
}
}

// The header only forward-declares the OpenSSL types, so the deleters are defined here, where the
// free functions are known.
void TestCertificates::X509Free::operator()(X509* cert) const { X509_free(cert); }
void TestCertificates::KeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

TestCertificates::TestCertificates() = default;
TestCertificates::~TestCertificates() = default;

bool TestCertificates::create(QString* error)
{
    std::unique_ptr<EVP_PKEY, KeyFree> caKey(newKey());
    std::unique_ptr<EVP_PKEY, KeyFree> serverKey(newKey());
    if (!caKey || !serverKey)
        return testCertificatesFail(error, QStringLiteral("key generation failed"));
    // The CA has no issuer and signs itself for 3650 days; the server certificate below is signed
    // with the CA's key for 825 days.
    std::unique_ptr<X509, X509Free> caCert(newCertificate(caKey.get(), "Tessaly Local Test CA", nullptr, caKey.get(), 3650));
    if (!caCert)
        return testCertificatesFail(error, QStringLiteral("CA certificate failed"));
    std::unique_ptr<X509, X509Free> serverCert(newCertificate(serverKey.get(), "localhost", caCert.get(), caKey.get(), 825));
    if (!serverCert)
        return testCertificatesFail(error, QStringLiteral("server certificate failed"));
    caKey_ = std::move(caKey);
    serverKey_ = std::move(serverKey);
    caCert_ = std::move(caCert);
    serverCert_ = std::move(serverCert);
    // The new set exists only in memory, so a path from an earlier load would point at a different
    // CA.
    caFile_.clear();
    return true;
}

bool TestCertificates::load(const QString& dir, QString* error)
{
    const QDir folder(dir);
    std::unique_ptr<X509, X509Free> caCert(certFromPem(readFile(folder.filePath(QLatin1String(kCaCert)))));
    std::unique_ptr<EVP_PKEY, KeyFree> caKey(keyFromPem(readFile(folder.filePath(QLatin1String(kCaKey)))));
    std::unique_ptr<X509, X509Free> serverCert(certFromPem(readFile(folder.filePath(QLatin1String(kServerCert)))));
    std::unique_ptr<EVP_PKEY, KeyFree> serverKey(keyFromPem(readFile(folder.filePath(QLatin1String(kServerKey)))));
    // The CA key is left out of this check: it is needed only for signing, and a folder without it
    // still loads, with caKey_ null.
    if (!caCert || !serverCert || !serverKey)
        return testCertificatesFail(error, QStringLiteral("%1 does not hold a readable CA and server certificate").arg(dir));
    // Both files can be readable and still come from different sets; a server with such a pair
    // could not complete a handshake.
    if (X509_check_private_key(serverCert.get(), serverKey.get()) != 1)
        return testCertificatesFail(error, QStringLiteral("server key in %1 does not match its certificate").arg(dir));
    caCert_ = std::move(caCert);
    caKey_ = std::move(caKey);
    serverCert_ = std::move(serverCert);
    serverKey_ = std::move(serverKey);
    caFile_ = folder.absoluteFilePath(QLatin1String(kCaCert));
    return true;
}

bool TestCertificates::save(const QString& dir, QString* error) const
{
    if (!isValid())
        return testCertificatesFail(error, QStringLiteral("no certificates"));
    QDir folder(dir);
    // Creates the folder itself along with missing parents, and succeeds when it is already there.
    if (!folder.mkpath(QStringLiteral(".")))
        return testCertificatesFail(error, QStringLiteral("cannot create %1").arg(dir));
    // Writing stops at the first failure, and files written before it stay. The CA key is skipped
    // when the set was loaded without one.
    const bool ok = writeFile(folder.filePath(QLatin1String(kCaCert)), caPem(), false)
        && (!caKey_ || writeFile(folder.filePath(QLatin1String(kCaKey)), toPem(caKey_.get()), true))
        && writeFile(folder.filePath(QLatin1String(kServerCert)), serverCertPem(), false)
        && writeFile(folder.filePath(QLatin1String(kServerKey)), toPem(serverKey_.get()), true);
    return ok || testCertificatesFail(error, QStringLiteral("cannot write the certificates to %1").arg(dir));
}

bool TestCertificates::loadOrCreate(const QString& dir, QString* error)
{
    const QDir folder(dir);
    // The CA key does not count towards completeness, so a folder without it is loaded rather than
    // replaced.
    const bool complete = folder.exists(QLatin1String(kCaCert)) && folder.exists(QLatin1String(kServerCert))
        && folder.exists(QLatin1String(kServerKey));
    // A complete set that fails to load is reported as an error and not overwritten, so a CA that
    // clients may already trust is not silently exchanged.
    if (complete)
        return load(dir, error);
    if (!create(error) || !save(dir, error))
        return false;
    // create() cleared the path and save() is const, so it is recorded here, once the file has
    // been written.
    caFile_ = folder.absoluteFilePath(QLatin1String(kCaCert));
    return true;
}

// Empty before a successful create() or load(), because toPem() accepts null.
QByteArray TestCertificates::caPem() const { return toPem(caCert_.get()); }

QByteArray TestCertificates::serverCertPem() const { return toPem(serverCert_.get()); }
