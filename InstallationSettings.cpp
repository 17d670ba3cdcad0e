/*
 * Keeps the values of one INI file as text in a table guarded by a read-write lock. The first call
 * of instance() chooses the file and loads it, so a later change of the environment variable has
 * no effect until load() is called again. The typed readers fetch their text through value(),
 * which takes the read lock for them, and refuse malformed text as a whole.
 */
#include "InstallationSettings.h"

#include "InstallationLookup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

InstallationSettings* InstallationSettings::instance()
{
    static InstallationSettings settings;  // thread-safe creation, lives until the process ends
    return &settings;
}

InstallationSettings::InstallationSettings()
{
    load(defaultPath());
}

namespace {
QString programFolder()
{
    // The executable's own folder, also before the application object exists (the first reader may come
    // that early, and its result is kept): never the current folder, which anyone may have chosen.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).absolutePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}
} // namespace

QString InstallationSettings::systemPath()
{
    return QStringLiteral(TESSALY_SYSTEM_INSTALLATION);
}

QString InstallationSettings::defaultPath()
{
    return InstallationLookup::choose(QString::fromLocal8Bit(qgetenv("TESSALY_INSTALLATION")), systemPath(), programFolder());
}

bool InstallationSettings::load(const QString& path)
{
    // The new table is filled before the lock is taken, so readers wait only for the exchange and
    // never see half a file. An unreadable path still replaces the old values, with an empty
    // table.
    QHash<QString, QString> values;
    const bool readable = QFileInfo(path).isReadable();
    if (readable) {
        QSettings file(path, QSettings::IniFormat);
        for (const QString& key : file.allKeys())
            values.insert(key, file.value(key).toString());
    }
    QWriteLocker locker(&m_lock);
    m_path = path;
    m_values = values;
    return readable;
}

QString InstallationSettings::path() const
{
    QReadLocker locker(&m_lock);
    return m_path;
}

QString InstallationSettings::value(const QString& key, const QString& defaultValue) const
{
    QReadLocker locker(&m_lock);
    return m_values.value(key, defaultValue);
}

QByteArray InstallationSettings::hexValue(const QString& key) const
{
    // QByteArray::fromHex() skips characters that are not hex digits and accepts an odd count, so
    // both are refused first: "0aff" gives 2 bytes, "0af" and "0a-ff" give none.
    const QByteArray text = value(key).toLatin1().trimmed();
    for (char c : text) {
        if (!isxdigit(static_cast<unsigned char>(c)))
            return QByteArray();
    }
    if (text.size() % 2 != 0)
        return QByteArray();
    return QByteArray::fromHex(text);
}

qint64 InstallationSettings::maxAnswerBytes() const
{
    constexpr qint64 fallback = qint64(64) << 20;
    constexpr qint64 ceiling = qint64(1) << 30;
    bool ok = false;
    // A missing entry, "64M" and a number too large for 64 bits all fail to convert and give the
    // fallback; 2000000000 converts and is cut to 1073741824.
    const qint64 bytes = value(QStringLiteral("net/max_answer_bytes")).trimmed().toLongLong(&ok);
    if (!ok || bytes <= 0)
        return fallback;
    return qMin(bytes, ceiling);
}

bool InstallationSettings::contains(const QString& key) const
{
    QReadLocker locker(&m_lock);
    return m_values.contains(key);
}

void InstallationSettings::setValue(const QString& key, const QString& value)
{
    QWriteLocker locker(&m_lock);
    // The next load() drops this change, because it replaces the whole table.
    m_values.insert(key, value);
}
