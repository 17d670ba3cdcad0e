#pragma once

#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "SeedData.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "TestWaits.h"
#include "Tools/widgets/TipsDlg.h"
#include "Tools/widgets/TipsWidget.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The local HTTPS service for a request test, and the client's installation pointed at it: its test CA
// trusted in addition to the system's, its RSA public key for the body envelope, its origin as the
// server base. The service's private key is written beside the test so that openssl can read it.
class RequestTestService
{
public:
    LocalService service;

    RequestTestService() : service(options()) {}

    static LocalService::Options options()
    {
        LocalService::Options o;
        o.rsaKeyFile = keyFile();
        o.rsaBits = 1024; // the service's key size: a wrapped body key is 172 Base64 characters
        // Where the test runs many times slower (under valgrind), the client's first TLS set-up (its trust
        // store, then the handshake) outlasts the service's usual wait for the handshake's next bytes, and
        // the service would cut the connection: its limits grow with the waits, as the client's do. So does
        // its keep-alive: a client that slow takes long between finding a pooled connection alive and
        // sending on it, and a service closing it meanwhile would leave the request without an answer.
        const int scale = TestWaits::kEventMs / 30000;
        if (scale > 1) {
            o.readTimeoutSeconds *= scale;
            o.readLimitMs *= scale;
            o.keepAliveSeconds *= scale;
        }
        return o;
    }

    static QString keyFile() { return TestEnv::root() + QStringLiteral("/service-key.pem"); }

    // The HTTP status an independent client (curl, trusting the service's CA) gets for `address`, as text.
    QString curlStatus(const QString& address) const
    {
        QByteArray out;
        TestEnv::runProgram(QStringLiteral("curl"),
                            {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                             QStringLiteral("%{http_code}"), QStringLiteral("--cacert"), service.caFile(), address},
                            &out);
        return QString::fromLatin1(out);
    }

    bool start(QString* error)
    {
        if (!service.start(error))
            return false;
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), service.caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(service.publicKeyLine())},
                                    {QStringLiteral("service/web_origin"), service.baseUrl()}});
        DataCenter* center = DataCenter::instance();
        center->serverInfo.serverBaseUrl = service.baseUrl();
        center->serverInfo.clientVersion = QStringLiteral("2.4.2");
        center->languageCode = QStringLiteral("zh-CN");
        return true;
    }

    // The usual start of a request test: a fresh test environment (with the settings file loaded when
    // `withSettingsFile`), the program's log open, the session object initialised, then the service.
    bool startSession(QString* error, bool withSettingsFile = false)
    {
        TestEnv::prepare();
        if (withSettingsFile)
            ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        DataCenter::instance()->init();
        return start(error);
    }

    QString url(const QString& path) const { return service.baseUrl() + path; }

    // The threads of this process (Linux), to see that requests leave none behind.
    static int threadCount() { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }
};

