#include "platform/os/LaunchUrlStore.h"

#include "PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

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
    const QString path = QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication).fileName();
    // The user's alone like the program's other files.
    PrivateFiles::makeFolder(QFileInfo(path).path());
    // QSettings writes through QSaveFile, whose commit() (Qt 5.15) puts a file cut short by a full disk
    // in place of the old one: the change is made in a copy (the desktop's native format is the INI
    // format here), which replaces the file only when it reads back with the new address.
    const QString draft = path + QStringLiteral(".new");
    QFile current(path);
    const QByteArray before = current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
    bool ok = PrivateFiles::writeFile(draft, before);
    if (ok) {
        QSettings next(draft, QSettings::IniFormat);
        next.setValue(kLaunchUrlStoreKey, url);
        next.sync();
        ok = next.status() == QSettings::NoError;
    }
    ok = ok && QSettings(draft, QSettings::IniFormat).value(kLaunchUrlStoreKey).toString() == url;
    ok = ok && ::rename(QFile::encodeName(draft).constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        QFile::remove(draft);
    return ok;
}
