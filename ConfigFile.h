#pragma once

#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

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

    // Changes made while a batch is open go to disk together when the last open batch closes: one write,
    // and one wait for the disk, instead of one per change (the login stores three values at once). Values
    // read in memory change at once; a change from another thread meanwhile is saved with the batch.
    class Batch
    {
    public:
        explicit Batch(ConfigFile* config);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ConfigFile* m_config;
    };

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
    void endBatch();

    QReadWriteLock lock;
    std::unique_ptr<IniParser> parser;
    bool loaded = false;
    QString filePath; // the loaded file, whose folder a save creates when missing
    int batches = 0;       // open batches
    QStringList unsaved;   // what changed while they were open
};
