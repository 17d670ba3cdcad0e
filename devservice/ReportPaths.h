#pragma once

#include "ScriptedAnswer.h"

#include <QByteArray>
#include <QString>

#include <optional>

class LocalService;
class RecordedRequest;
class SeedData;

// The report and upload paths of the client's diagnostics: signed operation reports, timing reports,
// the network event log, latency alarm records, crash dumps, the user's log upload and the log upload
// the service requests. Signed requests are checked against the section "report" of the service's
// data ({"appId", "signingKey"}; the development installation's values unless a test sets others).
class ReportPaths
{
public:
    static void install(LocalService& service);

    // HMAC-SHA256 of "<appId>:<timestamp>" under `key` (its bytes), 64 lower-case hex digits.
    static QString signature(const QString& appId, const QString& timestamp, const QByteArray& key);
    // Whether requests to `path` may carry the report signature ("appId", "timestamp", "authType" and an
    // HMAC "Authorization") in place of a bearer token.
    static bool takesSignature(const QString& path);
    // 401 unless the request carries a valid report signature made within the last five minutes.
    static std::optional<ScriptedAnswer> refuseBadSignature(const SeedData& data, const RecordedRequest& request);
};
