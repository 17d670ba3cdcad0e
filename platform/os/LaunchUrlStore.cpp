#include "platform/os/LaunchUrlStore.h"

#include "PrivateFiles.h"

#include <QFileInfo>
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
    // The user's alone like the program's other files: QSettings keeps the mode of a file that exists.
    const QString path = settings.fileName();
    PrivateFiles::makeFolder(QFileInfo(path).path());
    PrivateFiles::prepareFile(path);
    settings.setValue(kLaunchUrlStoreKey, url);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
