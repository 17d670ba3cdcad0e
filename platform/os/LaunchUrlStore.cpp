#include "platform/os/LaunchUrlStore.h"

#include <QSettings>

namespace {
const QString kLaunchUrlStoreKey = QStringLiteral("Settings/LaunchURL");
const QString kOrganisation = QStringLiteral("Norvane");
const QString kApplication = QStringLiteral("Tessaly");
}

bool LaunchUrlStore::hasLaunchUrl()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    return settings.contains(kLaunchUrlStoreKey);
}

bool LaunchUrlStore::writeLaunchUrl(const QString& url)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    settings.setValue(kLaunchUrlStoreKey, url);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
