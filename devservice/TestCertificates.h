#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

// A throw-away certificate authority and the server certificate it signs for 127.0.0.1 and localhost,
// kept as PEM files in one folder: "ca.pem" (what a client trusts), "ca-key.pem", "server.pem" and
// "server-key.pem". The client gets "ca.pem" through its installation setting and keeps full verification.
class TestCertificates
{
public:
    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // Loads the four files from `dir` when they are all there, otherwise makes new ones and writes them.
    bool loadOrCreate(const QString& dir, QString* error = nullptr);
    bool create(QString* error = nullptr);
    bool load(const QString& dir, QString* error = nullptr);
    bool save(const QString& dir, QString* error = nullptr) const;

    bool isValid() const { return caCert_ && serverCert_ && serverKey_; }
    QString caFile() const { return caFile_; }
    QByteArray caPem() const;
    QByteArray serverCertPem() const;
    X509* serverCert() const { return serverCert_.get(); }
    EVP_PKEY* serverKey() const { return serverKey_.get(); }

private:
    struct X509Free { void operator()(X509* cert) const; };
    struct KeyFree { void operator()(EVP_PKEY* key) const; };
    std::unique_ptr<X509, X509Free> caCert_;
    std::unique_ptr<EVP_PKEY, KeyFree> caKey_;
    std::unique_ptr<X509, X509Free> serverCert_;
    std::unique_ptr<EVP_PKEY, KeyFree> serverKey_;
    QString caFile_;
};
