/*
 * Serves what can be opened from an ended meeting: subtitle and recording pages, the list of
 * summaries, and the download of a summary. The pages take the user's token and xlocation from the
 * query, while the two POST paths go through refuseWithoutToken. A download needs two steps: the
 * token path issues a one-time token for a meeting, and the download path spends it. The issued
 * tokens are the only state kept here; the meetings come from MeetHistoryPaths and RecordPaths.
 */
#include "MeetFilesPaths.h"

#include "LocalService.h"
#include "MeetHistoryPaths.h"
#include "RecordedRequest.h"
#include "RecordPaths.h"
#include "SeedData.h"
#include "ServiceCrypto.h"
#include "SessionPaths.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <memory>
#include <mutex>

namespace {

const QString kManage = QStringLiteral("/middle/meeting/manage/");
const QString kDetail = QStringLiteral("detail");

QByteArray meetFilesPathsPage(const QString& id, const QString& title)
{
    // The title is escaped because it can be stored text such as a subject. The id goes in as
    // given, so it must be a plain word. Passing both to one arg() call keeps a "%1" inside the
    // title from being replaced.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%2</title></head>"
                          "<body><h1 id=\"%1\">%2</h1></body></html>")
        .arg(id, title.toHtmlEscaped())
        .toUtf8();
}

ScriptedAnswer html(int status, const QString& id, const QString& title)
{
    return ScriptedAnswer::status(status, meetFilesPathsPage(id, title), "text/html; charset=utf-8");
}

// The one path value after `prefix` as the client encoded it, decoded: an id holding "/" stays whole.
QString valueAfter(const RecordedRequest& r, const QString& prefix, const QString& suffix = QString())
{
    // The prefix and suffix are cut while the value is still encoded, and decoding comes last:
    // "/middle/meeting/manage/a%2Fb/token" gives "a%2Fb" and then "a/b".
    QString encoded = r.target.mid(prefix.size());
    if (!suffix.isEmpty() && encoded.endsWith(suffix))
        encoded.chop(suffix.size());
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

// Download tokens handed out and not yet spent, with the meeting each was asked for.
struct DownloadTokens
{
    // Guards `live`; issue and consume both hold it while they touch the table.
    std::mutex mutex;
    QHash<QString, QString> live;
    QString issue(const QString& meetingId)
    {
        // 12 bytes make exactly 16 Base64 characters, so there is no "=" padding, and the URL
        // alphabet lets the token stand in a query unescaped.
        const QString token = QString::fromLatin1(ServiceCrypto::randomBytes(12).toBase64(QByteArray::Base64UrlEncoding));
        std::lock_guard<std::mutex> lock(mutex);
        live.insert(token, meetingId);
        return token;
    }
    bool consume(const QString& token, const QString& meetingId)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = live.find(token);
        // A token presented for another meeting is refused but stays live for its own.
        if (token.isEmpty() || found == live.end() || found.value() != meetingId)
            return false;
        // The erase happens under the same lock as the lookup, so two requests with one token
        // cannot both succeed.
        live.erase(found);
        return true;
    }
};

// Why an AI page refuses the request, or empty: a signed-in user's token with that user's xlocation.
QString aiRefusal(const SeedData& data, const RecordedRequest& r)
{
    const QString token = r.queryValue(QStringLiteral("Authorization"));
    if (token.isEmpty() || data.accountOfToken(token).isEmpty())
        return QStringLiteral("未登录");
    // The location is compared only after the token has proved to belong to an account, so an
    // unknown token is reported as not signed in.
    if (r.queryValue(QStringLiteral("xlocation")) != data.recordForToken(token).value(QStringLiteral("xlocation")).toString())
        return QStringLiteral("位置不符");
    return QString();
}

} // namespace

void MeetFilesPaths::install(LocalService& service)
{
    LocalService* s = &service;
    // The token and download handlers share this store and keep it alive through their copies of
    // the pointer. Each install starts with an empty one.
    auto tokens = std::make_shared<DownloadTokens>();

    s->setHandler(QStringLiteral("GET"), QStringLiteral("/aisub/*"), [s](const RecordedRequest& r) {
        const QString refused = aiRefusal(s->data(), r);
        if (!refused.isEmpty())
            return html(401, QStringLiteral("refused"), refused);
        const QJsonObject row = MeetHistoryPaths::findByMeetingId(s->data(), valueAfter(r, QStringLiteral("/aisub/")));
        // Only a "transmitDone" of 1 opens the page; a missing value reads as -1 and gets the same
        // 404 as an unknown meeting.
        if (row.isEmpty() || row.value(kDetail).toObject().value(QStringLiteral("transmitDone")).toInt(-1) != 1)
            return html(404, QStringLiteral("refused"), QStringLiteral("字幕记录不存在"));
        return html(200, QStringLiteral("aisub"), row.value(QStringLiteral("subject")).toString());
    });

    s->setHandler(QStringLiteral("GET"), QStringLiteral("/aivideo/*"), [s](const RecordedRequest& r) {
        const QString refused = aiRefusal(s->data(), r);
        if (!refused.isEmpty())
            return html(401, QStringLiteral("refused"), refused);
        // An ended meeting's recording, else one of the cloud-recordings list.
        const QString meetingId = valueAfter(r, QStringLiteral("/aivideo/"));
        QJsonObject row = MeetHistoryPaths::findByMeetingId(s->data(), meetingId);
        QJsonArray records = row.value(kDetail).toObject().value(QStringLiteral("records")).toArray();
        // The cloud list is asked only if the history does not know the meeting. A history row
        // without recordings does not fall back and ends in the 404 below.
        if (row.isEmpty()) {
            row = RecordPaths::findByMeetingId(s->data(), meetingId);
            records = RecordPaths::filesOf(row);
        }
        if (row.isEmpty() || r.queryValue(QStringLiteral("confUUID")) != row.value(QStringLiteral("confUUID")).toString())
            return html(404, QStringLiteral("refused"), QStringLiteral("录像不存在"));
        for (const QJsonValue& record : records) {
            // The index is compared as text, so "1" finds index 1 and "01" does not. A record
            // without an index counts as 0.
            if (QString::number(record.toObject().value(QStringLiteral("index")).toInt()) == r.queryValue(QStringLiteral("index")))
                return html(200, QStringLiteral("aivideo"), record.toObject().value(QStringLiteral("fileName")).toString());
        }
        return html(404, QStringLiteral("refused"), QStringLiteral("录像不存在"));
    });

    s->setHandler(QStringLiteral("POST"), kManage + QStringLiteral("*/history/summary"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject row = MeetHistoryPaths::findByMeetingId(s->data(), valueAfter(r, kManage, QStringLiteral("/history/summary")));
        if (row.isEmpty())
            return ScriptedAnswer::error(400, 400, QStringLiteral("会议不存在"));
        // The answer is a bare array, empty for a meeting without summaries.
        return ScriptedAnswer::json(row.value(kDetail).toObject().value(QStringLiteral("summaries")).toArray());
    });

    s->setHandler(QStringLiteral("POST"), kManage + QStringLiteral("*/token"), [s, tokens](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString meetingId = valueAfter(r, kManage, QStringLiteral("/token"));
        const QJsonObject body = r.json();
        // The body must repeat the meeting id of the path, compared with its decoded form.
        if (body.value(QStringLiteral("meetingId")).toString() != meetingId
            || body.value(QStringLiteral("tokenApply")).toString() != QLatin1String("SUMMARY"))
            return ScriptedAnswer::error(400, 400, QStringLiteral("参数错误"));
        if (MeetHistoryPaths::findByMeetingId(s->data(), meetingId).isEmpty())
            return ScriptedAnswer::error(400, 400, QStringLiteral("会议不存在"));
        // The token is the whole body, as plain text and not JSON.
        return ScriptedAnswer::status(200, tokens->issue(meetingId).toLatin1(), "text/plain; charset=utf-8");
    });

    s->setHandler(QStringLiteral("GET"), QStringLiteral("/meeting/download"), [s, tokens](const RecordedRequest& r) {
        const QString meetingId = r.queryValue(QStringLiteral("meetingId"));
        if (r.queryValue(QStringLiteral("from")) != QLatin1String("PC_WIN") || r.queryValue(QStringLiteral("type")) != QLatin1String("record"))
            return html(400, QStringLiteral("refused"), QStringLiteral("Bad request"));
        // An unknown meeting gives an empty list here, so it ends in the 404 at the bottom without
        // touching the token.
        const QJsonArray summaries = MeetHistoryPaths::findByMeetingId(s->data(), meetingId)
                                         .value(kDetail).toObject().value(QStringLiteral("summaries")).toArray();
        const QString url = r.queryValue(QStringLiteral("url"));
        for (const QJsonValue& summary : summaries) {
            if (summary.toObject().value(QStringLiteral("downloadUrl")).toString() != url)
                continue;
            // The token is spent only once the url has matched a stored summary, so a request with
            // a wrong url does not use it up. A second download with the same token gets the 401.
            if (!tokens->consume(r.queryValue(QStringLiteral("token")), meetingId))
                return html(401, QStringLiteral("refused"), QStringLiteral("下载链接已失效"));
            // The content sent is the summary's name in UTF-8; the url serves only to pick the
            // summary and is not fetched.
            return ScriptedAnswer::status(200, summary.toObject().value(QStringLiteral("summaryName")).toString().toUtf8(),
                                          "application/octet-stream");
        }
        return html(404, QStringLiteral("refused"), QStringLiteral("文件不存在"));
    });
}
