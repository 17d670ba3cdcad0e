#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <mutex>

// The service's in-memory data, in named sections of JSON ("user": the signed-in user's record in the
// login answer's form, "assist": the permission answer, "update": the offered client package; later paths
// add their own). Built-in defaults, merged with a seed file at start-up, changed by tests and handlers.
// Safe to use from the service's worker threads.
class SeedData
{
public:
    SeedData();

    static QJsonObject defaults();

    QJsonObject section(const QString& name) const;
    void setSection(const QString& name, const QJsonObject& value);
    // Each section of `seed` is merged into the section of the same name, member by member.
    void merge(const QJsonObject& seed);
    bool mergeFile(const QString& path, QString* error = nullptr);

    // Access tokens: the user's "accessToken" is valid, and so is every issued one until revoked.
    bool isValidToken(const QString& token) const;
    QString issueToken();
    void revokeToken(const QString& token);
    // With tokens not required, every request counts as signed in.
    void setTokenRequired(bool required);
    bool tokenRequired() const;

private:
    void addUserToken();

    mutable std::mutex mutex_;
    QJsonObject data_;
    QSet<QString> tokens_;
    bool tokenRequired_ = true;
};
