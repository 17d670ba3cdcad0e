#pragma once

#include "InstallationSettings.h"

#include <QString>

// While it lives, the installation's own service addresses ("service/base_url", "service/web_origin")
// hold an address that leads nowhere and carries "/", "?", "#", "%" and a space; the session's service
// stays where the test put it. What the client sends must still reach the session's service, with the
// stray address nowhere in it. The values come back with the object.
class StrayInstallationAddresses
{
public:
    static QString address() { return QStringLiteral("https://127.0.0.1:1/stray path?x=1#frag%2F"); }

    StrayInstallationAddresses()
    {
        InstallationSettings* settings = InstallationSettings::instance();
        m_baseUrl = settings->value(QStringLiteral("service/base_url"));
        m_webOrigin = settings->value(QStringLiteral("service/web_origin"));
        settings->setValue(QStringLiteral("service/base_url"), address());
        settings->setValue(QStringLiteral("service/web_origin"), address());
    }

    ~StrayInstallationAddresses()
    {
        InstallationSettings* settings = InstallationSettings::instance();
        settings->setValue(QStringLiteral("service/base_url"), m_baseUrl);
        settings->setValue(QStringLiteral("service/web_origin"), m_webOrigin);
    }

    StrayInstallationAddresses(const StrayInstallationAddresses&) = delete;
    StrayInstallationAddresses& operator=(const StrayInstallationAddresses&) = delete;

private:
    QString m_baseUrl;
    QString m_webOrigin;
};
