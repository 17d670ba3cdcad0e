/*
 * Keeps the settings as a tree in memory and writes its whole text to the file after changes.
 * Setters hand an edit to change(), which applies it under the write lock and then saves at once
 * or, while a Batch is open, leaves the save to endBatch(). Each save takes a number under that
 * lock, and writeNumbered() uses it to drop a save that a later one has overtaken. Where both are
 * needed, lock is taken before fileMutex.
 */
#include "ConfigFile.h"

#include "IniParser.h"
#include "PrivateFiles.h"
#include "QsLog/Logger.h"
#include "StorageProblems.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QThreadPool>

namespace {

struct SettingKey
{
    QByteArray section;
    QByteArray name;
};

// "Section/name" with exactly one slash; anything else is a name of section "Other".
SettingKey splitKey(const QString& key)
{
    // "a/b" gives section "a" and name "b"; "a" (one part) and "a/b/c" (three) go whole, slashes
    // included, into "Other".
    const QStringList parts = key.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.size() == 2)
        return {parts.at(0).toUtf8(), parts.at(1).toUtf8()};
    return {QByteArrayLiteral("Other"), key.toUtf8()};
}

} // namespace

ConfigFile::ConfigFile(QObject* parent) : QObject(parent), parser(std::make_unique<IniParser>()) {}

ConfigFile::~ConfigFile() = default;

ConfigFile* ConfigFile::instance()
{
    static QMutex mutex;
    static ConfigFile* config = nullptr;
    QMutexLocker locker(&mutex);
    if (!config)
        config = new ConfigFile; // lives until the process ends
    return config;
}

void ConfigFile::load(const QString& path)
{
    QWriteLocker locker(&lock);
    // A fresh tree, so values set before this load go away with the old one.
    parser = std::make_unique<IniParser>();
    // A missing file is no error (the first save creates it); unreadable lines are kept for the next save.
    parser->load(QDir::toNativeSeparators(path));
    filePath = path;
    loaded = true;
    unsaved.clear(); // changes to the file loaded before are not written into this one
}

QString ConfigFile::value(const QString& key)
{
    const SettingKey k = splitKey(key);
    QReadLocker locker(&lock);
    // item() records no error, so readers can share the lock.
    const IniItem* item = parser->item(k.section, k.name);
    // The text is copied while the read lock is held, because the item belongs to the tree a
    // writer may change. A missing key gives a null string.
    return item ? QString::fromUtf8(item->value) : QString();
}

void ConfigFile::change(const QString& what, const std::function<int(IniParser&)>& edit)
{
    QByteArray error;
    QString path; // set when the file could not be written
    {
        // The lock covers this block only: it is not recursive, so logging and reporting wait
        // until it is released.
        QWriteLocker locker(&lock);
        if (edit(*parser) != IniParser::Ok) {
            // The path stays empty here, so a rejected edit is logged but not reported as a file
            // problem.
            error = parser->lastError();
        } else if (batches > 0) {
            unsaved.append(what);
            return;
        } else if (loaded) {
            // Numbers start at 1 and an unwritten file counts as 0, so the first save passes the
            // check in writeNumbered().
            error = saveNumbered(++saves);
            if (!error.isEmpty())
                path = filePath;
        }
    }
    if (!error.isEmpty())
        notSaved(what, error, path);
}

void ConfigFile::notSaved(const QString& what, const QByteArray& error, const QString& path)
{
    APP_LOG(LOG_WARN, QStringLiteral("[ConfigFile] %1 not saved: %2").arg(what, QString::fromUtf8(error)));
    // The change stays in memory only: the user hears once that settings (the stored login among them)
    // are not kept.
    if (!path.isEmpty())
        StorageProblems::instance()->report(StorageProblems::SettingsNotSaved, path);
}

ConfigFile::Batch::Batch(ConfigFile* config, Write write) : m_config(config), m_write(write)
{
    QWriteLocker locker(&m_config->lock);
    ++m_config->batches;
}

ConfigFile::Batch::~Batch() { m_config->endBatch(m_write); }

QByteArray ConfigFile::saveNumbered(quint64 number)
{
    return writeNumbered(number, filePath, parser->text());
}

QByteArray ConfigFile::writeNumbered(quint64 number, const QString& path, const QByteArray& content)
{
    QMutexLocker fileLocker(&fileMutex);
    quint64& last = written[path];
    // If save 5 is written while background save 4 still waits, 4 < 5 drops the older text. That
    // is no error, since save 5 was taken later from the same tree.
    if (number < last)
        return QByteArray();
    // A missing folder is made user-only; a failure there shows up as the write's own error.
    PrivateFiles::makeFolder(QFileInfo(path).path());
    QByteArray error;
    if (IniParser::writeText(QDir::toNativeSeparators(path), content, &error) != IniParser::Ok)
        return error;
    // Set only after success: if save 5 fails after save 3, the number stays 3 and a late save 4
    // is still written.
    last = number;
    return QByteArray();
}

void ConfigFile::endBatch(Write write)
{
    QByteArray error;
    QString what;
    quint64 number = 0;
    QString path;
    QByteArray content;
    {
        QWriteLocker locker(&lock);
        // With two batches open, the first to close brings the count to 1 and leaves the list for
        // the second.
        if (--batches > 0 || unsaved.isEmpty())
            return;
        what = unsaved.join(QStringLiteral(", "));
        unsaved.clear();
        if (!loaded)
            return;
        // Number and text are taken under one lock, so a higher number means a newer state.
        number = ++saves;
        if (write == Write::Now) {
            error = saveNumbered(number);
            path = filePath;
        } else {
            path = filePath;
            // The worker gets its own text, as the tree may change before it runs.
            content = parser->text();
        }
    }
    if (write == Write::InBackground) {
        {
            QMutexLocker pendingLocker(&pendingMutex);
            // Counted before the task starts; otherwise waitForWrites() could see zero while a
            // write is queued.
            ++pending;
        }
        QThreadPool::globalInstance()->start([this, number, path, content, what] {
            const QByteArray failure = writeNumbered(number, path, content);
            if (!failure.isEmpty())
                notSaved(what, failure, path);
            // The count drops after a failure has been handled, so a failed write also counts as
            // done.
            QMutexLocker pendingLocker(&pendingMutex);
            if (--pending == 0)
                pendingDone.wakeAll();
        });
    }
    if (!error.isEmpty())
        notSaved(what, error, path);
}

void ConfigFile::waitForWrites()
{
    QMutexLocker pendingLocker(&pendingMutex);
    // The condition is checked again after each wake-up, since another background write may have
    // started meanwhile.
    while (pending > 0)
        pendingDone.wait(&pendingMutex);
}

void ConfigFile::setValue(const QString& key, const QString& value)
{
    const SettingKey k = splitKey(key);
    const QByteArray bytes = value.toUtf8();
    change(key, [&](IniParser& p) { return p.setValue(k.section, k.name, bytes); });
}

void ConfigFile::remove(const QString& key)
{
    const SettingKey k = splitKey(key);
    change(key, [&](IniParser& p) {
        // Reports Ok even when the key was absent, so the file is saved either way.
        p.removeKey(k.section, k.name);
        return int(IniParser::Ok);
    });
}

bool ConfigFile::exists(const QString& key)
{
    const SettingKey k = splitKey(key);
    QReadLocker locker(&lock);
    return parser->hasKey(k.section, k.name);
}

bool ConfigFile::boolValue(const QString& key)
{
    // Only the exact text "true" counts; a missing key, "True" or "1" reads as false.
    return value(key) == QLatin1String("true");
}

void ConfigFile::setBoolValue(const QString& key, bool value)
{
    setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void ConfigFile::saveDownloadRecord(const QString& section, const QString& fileName, const QString& filePath,
                                    const QString& fileSize, const QString& downLoadTime)
{
    const QByteArray s = section.toUtf8();
    change(section, [&](IniParser& p) {
        // The first failure skips the remaining fields and the save; fields already set stay in
        // memory.
        int code = p.setValue(s, "fileName", fileName.toUtf8());
        if (code == IniParser::Ok)
            code = p.setValue(s, "filePath", filePath.toUtf8());
        if (code == IniParser::Ok)
            code = p.setValue(s, "fileSize", fileSize.toUtf8());
        if (code == IniParser::Ok)
            code = p.setValue(s, "downLoadTime", downLoadTime.toUtf8());
        return code;
    });
}

void ConfigFile::removeSection(const QString& section)
{
    const QByteArray s = section.toUtf8();
    change(section, [&](IniParser& p) {
        p.removeSection(s);
        return int(IniParser::Ok);
    });
}

void ConfigFile::downloadSections(QStringList* out)
{
    if (!out)
        return;
    QList<QByteArray> names;
    {
        QReadLocker locker(&lock);
        parser->sectionNames(&names);
    }
    for (const QByteArray& name : names) {
        // Any section outside these names is taken for a download record. Names are appended, so
        // what the caller's list held stays.
        if (!name.isEmpty() && name != "Meeting" && name != "Other" && name != "General")
            out->append(QString::fromUtf8(name));
    }
}
