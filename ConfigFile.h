#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <functional>
#include <memory>

class IniParser;

// The user's local settings: one INI file, read once at start-up and rewritten whole on every change.
// A key is "Section/name"; a key with no slash or with more than one lives in section "Other".
// Thread-safe. Changes made before load() are kept in memory only.
class ConfigFile : public QObject
{
    Q_OBJECT
public:
    static ConfigFile* instance();
    ~ConfigFile() override;

    void load(const QString& path);

    // How the changes of a batch reach the disk when it closes: written before the close returns, or
    // written by a worker thread so that the caller (the GUI thread) does not wait for the disk.
    enum class Write { Now, InBackground };

    // Changes made while a batch is open go to disk together when the last open batch closes: one write,
    // and one wait for the disk, instead of one per change (the login stores three values at once). Values
    // read in memory change at once; a change from another thread meanwhile is saved with the batch.
    // The batch that closes last decides how the file is written. Writes reach the disk in the order they
    // were made: a background write never replaces the file with an older state.
    class Batch
    {
    public:
        explicit Batch(ConfigFile* config, Write write = Write::Now);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ConfigFile* m_config;
        Write m_write;
    };

    // Returns once every write started in the background is on disk.
    void waitForWrites();

    QString value(const QString& key);
    void setValue(const QString& key, const QString& value);
    void remove(const QString& key);
    bool exists(const QString& key);
    bool boolValue(const QString& key);
    void setBoolValue(const QString& key, bool value);

    void saveDownloadRecord(const QString& section, const QString& fileName, const QString& filePath,
                            const QString& fileSize, const QString& downLoadTime);
    void removeSection(const QString& section);
    void downloadSections(QStringList* out);

private:
    explicit ConfigFile(QObject* parent = nullptr);
    // Applies `edit` under the write lock and saves the whole file when it succeeded; a failure is logged
    // (the in-memory value stays and goes to disk with the next successful save).
    void change(const QString& what, const std::function<int(IniParser&)>& edit);
    void endBatch(Write write);
    // Logs a change that did not reach the disk; a file that could not be written (`path` not empty) is
    // also reported to the user.
    static void notSaved(const QString& what, const QByteArray& error, const QString& path);
    // Saves the tree now as save number `number`. Called with the write lock held.
    QByteArray saveNumbered(quint64 number);
    // Writes `content` to `path` as save number `number`, unless a later save is on disk already; the
    // error text, or empty.
    QByteArray writeNumbered(quint64 number, const QString& path, const QByteArray& content);

    QReadWriteLock lock;
    std::unique_ptr<IniParser> parser;
    bool loaded = false;
    QString filePath; // the loaded file, whose folder a save creates when missing
    int batches = 0;       // open batches
    QStringList unsaved;   // what changed while they were open
    quint64 saves = 0;     // saves numbered so far (under the write lock)
    QMutex fileMutex;      // one write of the file at a time
    QHash<QString, quint64> written; // by file: the number of the last save on disk (under fileMutex)
    QMutex pendingMutex;
    QWaitCondition pendingDone;
    int pending = 0;       // background writes not yet done (under pendingMutex)
};
