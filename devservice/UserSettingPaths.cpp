/*
 * Keeps each user's own settings as an overlay on shared defaults. A change stores a single field
 * under the user id that the bearer token leads to, and reading lays those stored fields over the
 * default section. Both sides find the user through the same token lookup, and changes run one
 * after another under a process-wide mutex.
 */
#include "UserSettingPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QStringList>

#include <mutex>

namespace {
const QString kDefaults = QStringLiteral("userSetting");
const QString kPerUser = QStringLiteral("userSettings");
const QStringList kFields{QStringLiteral("isJoinMeetingStartCamera"), QStringLiteral("isJoinMeetingStartMicrophone"),
                          QStringLiteral("isAcceptSmsInvite"), QStringLiteral("isAutoRecord")};

// One change at a time, so that two changes of one user never lose each other.
std::mutex& changeMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString userOf(const SeedData& data, const QString& token)
{
    return data.recordForToken(token).value(QStringLiteral("userId")).toString();
}
} // namespace

QJsonObject UserSettingPaths::settingsFor(const SeedData& data, const QString& token)
{
    // Own values replace defaults key by key: with a default isAutoRecord false and a stored true,
    // the result has true, while fields the user never changed still follow the defaults.
    QJsonObject settings = data.section(kDefaults);
    const QJsonObject own = data.section(kPerUser).value(userOf(data, token)).toObject();
    for (auto it = own.begin(); it != own.end(); ++it)
        settings.insert(it.key(), it.value());
    return settings;
}

ScriptedAnswer UserSettingPaths::change(LocalService& service, const RecordedRequest& request)
{
    SeedData& data = service.data();
    if (auto refused = SessionPaths::refuseWithoutToken(data, request))
        return *refused;
    const QJsonObject body = request.json();
    // The size test has to come first: begin() may only be dereferenced once the body is known to
    // hold a field.
    if (body.size() != 1 || !kFields.contains(body.begin().key()) || !body.begin().value().isBool())
        return ScriptedAnswer::error(400, 400, QStringLiteral("设置项不正确"));
    // The lock spans reading and writing back. The whole section is stored, so even changes of two
    // different users would otherwise overwrite each other.
    std::lock_guard<std::mutex> lock(changeMutex());
    const QString user = userOf(data, request.bearerToken());
    QJsonObject all = data.section(kPerUser);
    QJsonObject own = all.value(user).toObject();
    own.insert(body.begin().key(), body.begin().value());
    all.insert(user, own);
    data.setSection(kPerUser, all);
    return ScriptedAnswer::ok();
}

void UserSettingPaths::install(LocalService& service)
{
    LocalService* s = &service;
    s->setHandler(QStringLiteral("POST"), QStringLiteral("/middle/auth/user/setting"),
                  [s](const RecordedRequest& r) { return change(*s, r); });
}
