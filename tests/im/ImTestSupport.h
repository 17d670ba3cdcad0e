#pragma once

// The IM channel's test bench: the local HTTPS service with its IM paths, the installation pointed at it
// (the IM stand-in reads base_url and ca_bundle from the same file), the seeded user logged in to the
// session and to the IM channel, and the service's notice path.

#include "RequestTestService.h"
#include "TestWaits.h"

#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "IM/ImSDK.h"
#include "Model/LoginInfoBean.h"
#include "V2TIMControl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <curl/curl.h>

namespace ImTest {

// The installation of the bench: the service's values, the notice sender, and `extra` over them.
inline void writeInstallation(const LocalService& service, const QMap<QString, QString>& extra = {})
{
    QMap<QString, QString> values{{QStringLiteral("service/base_url"), service.baseUrl()},
                                  {QStringLiteral("service/web_origin"), service.baseUrl()},
                                  {QStringLiteral("service/ca_bundle"), service.caFile()},
                                  {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(service.publicKeyLine())},
                                  {QStringLiteral("im/notice_senders"), QStringLiteral("administrator")}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value().isNull())
            values.remove(it.key());
        else
            values.insert(it.key(), it.value());
    }
    TestEnv::writeInstallation(values);
}

inline size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, int(size * count));
    return size * count;
}

// A plain JSON post to the service (the IM paths take no envelope), verified against the test CA.
inline QJsonObject post(const LocalService& service, const QString& path, const QJsonObject& body)
{
    CURL* curl = curl_easy_init();
    const QByteArray url = (service.baseUrl() + path).toUtf8();
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const QByteArray ca = service.caFile().toLocal8Bit();
    QByteArray answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.constData());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK)
        qWarning("post %s: %s", url.constData(), curl_easy_strerror(result));
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return QJsonDocument::fromJson(answer).object();
}

// A notice for the user, one text element per entry of `texts`, sent as the service's system account.
inline int sendToUser(const LocalService& service, const QString& userId, const QStringList& texts)
{
    return post(service, QStringLiteral("/devservice/im/send"),
                {{QStringLiteral("to"), userId}, {QStringLiteral("texts"), QJsonArray::fromStringList(texts)}})
        .value(QStringLiteral("delivered"))
        .toInt(-1);
}

inline QString notice(const QString& type, const QJsonObject& data, const QString& env)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("notifyType"), type},
                                                       {QStringLiteral("data"), data},
                                                       {QStringLiteral("curEnv"), env}})
                                 .toJson(QJsonDocument::Compact));
}

inline int calls(const std::string& function)
{
    int n = 0;
    for (const V2TIMRecordedCall& call : v2timRecordedCalls())
        n += call.function == function ? 1 : 0;
    return n;
}

inline std::vector<V2TIMRecordedCall> callsOf(const std::string& function)
{
    std::vector<V2TIMRecordedCall> found;
    for (const V2TIMRecordedCall& call : v2timRecordedCalls()) {
        if (call.function == function)
            found.push_back(call);
    }
    return found;
}

// Lets the SDK thread and then the GUI thread finish what is under way.
inline void settle(int ms = 50)
{
    v2timWaitIdle(5000);
    QTest::qWait(ms);
    v2timWaitIdle(5000);
    // Counted passes rather than time: a busy machine may give the wait above a single pass, and what
    // the SDK thread handed over may hand on once more.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
}

// An account's record (the seeded user's when empty) as the session's record, stored, and logged in to
// the IM channel.
inline bool logIn(LocalService& service, LoginInfoBean& user, const QJsonObject& record = {})
{
    v2timWaitIdle(5000); // a logout under way ends first
    DataCenter* center = DataCenter::instance();
    user.clear();
    user.fromJson(record.isEmpty() ? service.data().section(QStringLiteral("user")) : record);
    center->userInfo = &user;
    center->setLoginStatus(1);
    center->saveLoginInfo();
    center->loginImChannel();
    return QTest::qWaitFor([] { return ImSDK::instance()->isLoggedIn() && v2timPolling(); }, TestWaits::kEventMs);
}

} // namespace ImTest
