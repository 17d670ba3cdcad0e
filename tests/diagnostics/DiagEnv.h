#pragma once

#include "DataCenter.h"
#include "InstallationSettings.h"
#include "LocalService.h"
#include "Model/LoginInfoBean.h"
#include "SeedData.h"
#include "TestEnv.h"

#include <QJsonObject>
#include <QString>

// The local HTTPS service for a diagnostics test and the client's installation pointed at it (test CA,
// RSA key, base URL and web origin, report app id and signing key, probe application code), plus a
// login record that the test switches on and off.
class DiagEnv
{
public:
    static QString appId() { return QStringLiteral("1234567890123456789"); }
    static QString signingKey() { return QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"); }
    static QString probeCode() { return QStringLiteral("PROBE_TEST_CODE"); }

    LocalService service;
    LoginInfoBean user;

    DiagEnv() : service(options()) {}

    static LocalService::Options options()
    {
        LocalService::Options o;
        o.rsaBits = 1024;
        return o;
    }

    bool start(QString* error)
    {
        if (!service.start(error))
            return false;
        service.data().setSection(QStringLiteral("report"), QJsonObject{{QStringLiteral("appId"), appId()},
                                                                        {QStringLiteral("signingKey"), signingKey()}});
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), service.caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(service.publicKeyLine())},
                                    {QStringLiteral("service/base_url"), service.baseUrl()},
                                    {QStringLiteral("service/web_origin"), service.baseUrl()},
                                    {QStringLiteral("report/app_id"), appId()},
                                    {QStringLiteral("report/signing_key"), signingKey()},
                                    {QStringLiteral("probe/app_code"), probeCode()}});
        DataCenter* center = DataCenter::instance();
        center->serverInfo.serverBaseUrl = service.baseUrl();
        center->serverInfo.clientVersion = QStringLiteral("2.4.2");
        center->languageCode = QStringLiteral("zh-CN");
        return true;
    }

    QString url(const QString& path) const { return service.baseUrl() + path; }

    // A login record as the login pages leave it, and the logged-in state.
    void login(const QString& xlocation = QStringLiteral("local"))
    {
        const QJsonObject seeded = service.data().section(QStringLiteral("user"));
        user.setProperty("account", seeded.value(QStringLiteral("account")).toString());
        user.setProperty("userId", seeded.value(QStringLiteral("userId")).toString());
        user.setProperty("xlocation", xlocation);
        user.accessToken = seeded.value(QStringLiteral("accessToken")).toString();
        DataCenter::instance()->userInfo = &user;
        DataCenter::instance()->setLoginStatus(1);
    }

    // Logged out: the record stays, as after a logout.
    void logout() { DataCenter::instance()->setLoginStatus(2); }

    // Before the first login of the run.
    void noRecord()
    {
        DataCenter::instance()->userInfo = nullptr;
        DataCenter::instance()->setLoginStatus(0);
    }

    QString account() const { return user.property("account").toString(); }
    QString userId() const { return user.property("userId").toString(); }
};
