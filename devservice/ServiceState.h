#pragma once

#include <QLockFile>
#include <QString>

#include <memory>
#include <mutex>

class SeedData;

// Keeps what users change on the service (accounts, tokens, changed data; see SeedData::keptState) in
// one JSON file, so that a stored login stays valid when the service is started again. The file is read
// once at start and written again after every change, whole and atomically. One service at a time keeps
// a file: a second one started on the same file reads it but writes nothing.
class ServiceState
{
public:
    ServiceState(SeedData& data, const QString& file);
    ~ServiceState();
    ServiceState(const ServiceState&) = delete;
    ServiceState& operator=(const ServiceState&) = delete;

    // Puts the file's state over the seeded data. Returns a line for the console when the service does
    // not start from the file as it is: a file that is not a kept state (the seed is used, and the file
    // is set aside as "<file>.bad"), or a file another service keeps. Empty when all went well, also
    // when there is no file yet.
    QString open();
    // From now on every change is written (unless another service keeps the file). Called once the
    // service has made its own start-time changes, which are not the users'.
    void keep();
    QString file() const { return file_; }
    // Whether changes are written (false while another service keeps the file).
    bool writing() const { return lock_ != nullptr; }

private:
    void save();

    SeedData& data_;
    QString file_;
    std::unique_ptr<QLockFile> lock_;
    std::mutex writeMutex_;
};
