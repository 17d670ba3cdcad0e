#include "Tools/net/HttpRequrest.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "QsLog/Logger.h"
#include "Tools/crypto/BodyCipher.h"
#include "Tools/net/CurlUtil.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/RequestSnapshot.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/report/LogReport.h"
#include "Tools/widgets/TipsDlg.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QPointer>
#include <QThread>
#include <QUuid>

#include <functional>

namespace {
const QString kExpireKey = QStringLiteral("expire");
constexpr int kCancelled = 42; // libcurl: aborted by the progress callback

QString connectionFailureText()
{
    return translateText(QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试"));
}

bool noLoadingOf(const QVariantMap* option)
{
    return option && option->contains(RequestOption::CloseLoading) && option->value(RequestOption::CloseLoading).toBool();
}

QString traceUuid()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

RequestContext newContext(const QString& tag)
{
    RequestContext ctx;
    ctx.traceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ctx.tag = tag;
    return ctx;
}
}

HttpRequrest::InFlight::InFlight() = default;
HttpRequrest::InFlight::InFlight(InFlight&&) noexcept = default;
HttpRequrest::InFlight::~InFlight() = default;

HttpRequrest::HttpRequrest(QObject* parent) : QObject(parent)
{
    RequestContext::registerMetaType();
}

HttpRequrest::~HttpRequrest()
{
    for (auto& entry : m_inFlight)
        entry.second.worker->cancel();
    for (auto& entry : m_inFlight) {
        // The cancelled transfers end within about a second. Their queued results die with this object.
        entry.second.thread->quit();
        entry.second.thread->wait();
        if (QVariantMap* option = entry.second.option) {
            // An indicator this request showed would otherwise stay up: nobody else hides it.
            if (option->contains(RequestOption::NetworkLoading))
                emit DataCenter::instance()->networkLoadingVisiable(option->value(RequestOption::NetworkLoading), false);
            delete option;
        }
    }
    m_inFlight.clear();
    for (auto& entry : m_retiring)
        entry.second.thread->wait();
    m_retiring.clear();
}

void HttpRequrest::post(const QString& url, const QJsonObject& body, const QString& tag, bool noLoading,
                        QVariantMap* option, Headers* headers)
{
    post(url, QJsonDocument(body).toJson(), tag, noLoading, option, headers);
}

void HttpRequrest::post(const QString& url, const QByteArray& body, const QString& tag, bool noLoading,
                        QVariantMap* option, Headers* headers)
{
    startPost(url, body, newContext(tag), noLoading, option, headers);
}

void HttpRequrest::post(const QString& url, const QJsonObject& body, const QString& tag, QVariantMap* option)
{
    post(url, body, tag, noLoadingOf(option), option, nullptr);
}

void HttpRequrest::post(const QString& url, const QByteArray& body, const QString& tag, QVariantMap* option)
{
    post(url, body, tag, noLoadingOf(option), option, nullptr);
}

void HttpRequrest::post(const QString& url, const QJsonObject& body, const RequestContext& ctx, bool noLoading,
                        QVariantMap* option, Headers* headers)
{
    startPost(url, QJsonDocument(body).toJson(), ctx, noLoading, option, headers);
}

void HttpRequrest::post(const QString& url, const QJsonObject& body, const RequestContext& ctx, QVariantMap* option)
{
    post(url, body, ctx, noLoadingOf(option), option, nullptr);
}

void HttpRequrest::post(const QString& url, const QByteArray& body, const RequestContext& ctx, QVariantMap* option)
{
    startPost(url, body, ctx, noLoadingOf(option), option, nullptr);
}

void HttpRequrest::get(const QString& url, const QJsonObject& params, const QString& tag, bool noLoading,
                       QVariantMap* option)
{
    startGet(url, params, newContext(tag), noLoading, option);
}

void HttpRequrest::get(const QString& url, const QJsonObject& params, const QString& tag, QVariantMap* option)
{
    get(url, params, tag, noLoadingOf(option), option);
}

void HttpRequrest::get(const QString& url, const QJsonObject& params, const RequestContext& ctx, QVariantMap* option)
{
    startGet(url, params, ctx, noLoadingOf(option), option);
}

void HttpRequrest::sendFile(const QString& tag, const QString& url, Headers* formFields, QVariantMap* option)
{
    startSendFile(newContext(tag), url, formFields, option);
}

QVariantMap* HttpRequrest::prepare(const QString& url, QVariantMap* option, bool noLoading)
{
    if (!option)
        option = new QVariantMap;
    option->insert(RequestOption::Url, url);
    option->insert(RequestOption::StartTime, QDateTime::currentDateTime());
    option->insert(RequestOption::TraceId, traceUuid());
    if (!noLoading) {
        if (!option->contains(RequestOption::NetworkLoading))
            option->insert(RequestOption::NetworkLoading, 1);
        emit DataCenter::instance()->networkLoadingVisiable(option->value(RequestOption::NetworkLoading), true);
    }
    return option;
}

void HttpRequrest::startPost(const QString& url, const QByteArray& body, const RequestContext& ctx, bool noLoading,
                             QVariantMap* option, Headers* headers)
{
    option = prepare(url, option, noLoading);
    if (!option->contains(RequestOption::NoUrlLog)) {
        APP_LOG(LOG_DEBUG, QStringLiteral("traceId: %1. method:POST. url: %2?%3")
                               .arg(option->value(RequestOption::TraceId).toString(), LogRedactor::redactUrl(url), redactedBody(body)));
    }
    const RequestSnapshot taken = snapshot();
    const QByteArray cipher = encryptBody(body, option, taken.rsaPublicKey);
    launch(ctx, option, taken, [ctx, url, cipher, option, headers](CurlUtil* worker) {
        worker->post(ctx, url, cipher, option, headers);
    });
}

void HttpRequrest::startGet(const QString& url, const QJsonObject& params, const RequestContext& ctx, bool noLoading,
                            QVariantMap* option)
{
    option = prepare(url, option, noLoading);
    const QString query = buildQuery(params);
    if (!option->contains(RequestOption::NoUrlLog)) {
        APP_LOG(LOG_INFO, QStringLiteral("traceId: %1. method:GET. url: %2?%3")
                              .arg(option->value(RequestOption::TraceId).toString(), LogRedactor::redactUrl(url),
                                   LogRedactor::redactQuery(query)));
    }
    const QString fullUrl = QStringLiteral("%1?%2").arg(url, query);
    launch(ctx, option, snapshot(), [ctx, fullUrl, option](CurlUtil* worker) {
        worker->get(ctx, fullUrl, option);
    });
}

void HttpRequrest::startSendFile(const RequestContext& ctx, const QString& url, Headers* formFields,
                                 QVariantMap* option)
{
    option = prepare(url, option, true);
    if (!option->contains(RequestOption::NoUrlLog)) {
        const QString fileName = formFields ? formFields->value(QStringLiteral("filename")) : QString();
        APP_LOG(LOG_INFO, QStringLiteral("traceId: %1. method:SenfFile %2.").arg(option->value(RequestOption::TraceId).toString(), fileName));
    }
    if (!formFields)
        formFields = new Headers;
    // Every upload has a worker of its own, so a cancel of an earlier upload under the same context
    // never carries over and nothing needs resetting here.
    launch(ctx, option, snapshot(), [ctx, url, formFields, option](CurlUtil* worker) {
        worker->sendFile(ctx, url, formFields, option);
    });
}

void HttpRequrest::setSnapshot(const RequestSnapshot& snapshot)
{
    m_fixedSnapshot = std::make_unique<RequestSnapshot>(snapshot);
}

RequestSnapshot HttpRequrest::snapshot() const
{
    return m_fixedSnapshot ? *m_fixedSnapshot : RequestSnapshot::capture();
}

void HttpRequrest::requestHeader(const QString& url, QVariantMap* option)
{
    RequestContext ctx;
    ctx.traceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ctx.module = QStringLiteral("requestHeader");
    ctx.tag = QStringLiteral("requestHeader");
    launch(ctx, option, snapshot(), [ctx, url, option](CurlUtil* worker) {
        worker->requestHeader(ctx, url, option);
    });
}

void HttpRequrest::launch(const RequestContext& ctx, QVariantMap* option, const RequestSnapshot& snapshot,
                          Transfer transfer)
{
    const Key key = ++m_nextKey;
    InFlight entry;
    entry.ctx = ctx;
    entry.option = option;
    entry.thread = std::make_unique<QThread>(this);
    entry.worker = std::make_unique<CurlUtil>(snapshot);
    QThread* thread = entry.thread.get();
    CurlUtil* worker = entry.worker.get();
    worker->moveToThread(thread);

    // The whole blocking transfer runs on the new thread, right when it starts.
    connect(thread, &QThread::started, thread, [worker, transfer] { transfer(worker); }, Qt::DirectConnection);
    // Results come back queued onto this object's thread, each to the request it belongs to.
    connect(worker, &CurlUtil::response, this,
            [this, key](int status, QByteArray body, RequestContext, QVariantMap* opt, QString) {
                onCurlResponse(key, status, body, opt);
            });
    connect(worker, &CurlUtil::requestFail, this,
            [this, key](int code, QByteArray body, RequestContext, QVariantMap* opt, QString) {
                onCurlFail(key, code, body, opt);
            });
    connect(worker, &CurlUtil::responseHeader, this,
            [this, key](RequestContext, int status, QVariantMap*) { onCurlResponseHeader(key, status); });
    connect(worker, &CurlUtil::uploadProgress, this, &HttpRequrest::coreUploadProgress);

    m_inFlight.emplace(key, std::move(entry));
    thread->start(QThread::InheritPriority);
}

void HttpRequrest::cancel(const RequestContext& ctx)
{
    for (auto& entry : m_inFlight) {
        if (entry.second.ctx == ctx)
            entry.second.worker->cancel();
    }
}

void HttpRequrest::cancel(const QString& module, const QString& tag)
{
    for (auto& entry : m_inFlight) {
        if (entry.second.ctx.module == module && entry.second.ctx.tag == tag)
            entry.second.worker->cancel();
    }
}

QString HttpRequrest::buildQuery(const QJsonObject& params)
{
    QList<QPair<QString, QString>> items;
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QJsonValue value = it.value();
        QString text;
        if (value.isBool()) {
            text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            APP_LOG(LOG_DEBUG, QStringLiteral("key:%1").arg(text));
        } else if (value.isDouble()) {
            text = QString::number(value.toDouble(), 'g', 6);
        } else if (value.isString()) {
            text = value.toString();
        }
        items.append({it.key(), text});
    }
    // Each key and value on its own, so a value holding "&", "=" or "%" cannot change the query.
    return CurlUtil::encodeQuery(items);
}

QByteArray HttpRequrest::encryptBody(const QByteArray& body, QVariantMap* option, const QString& publicKey)
{
    return BodyCipher::encrypt(body, option, publicKey);
}

QByteArray HttpRequrest::decryptBody(const QByteArray& data, QVariantMap* option)
{
    return BodyCipher::decrypt(data, *option);
}

void HttpRequrest::coreUploadProgress(qlonglong bytesSent, qlonglong totalBytes)
{
    emit uploadProgress(bytesSent, totalBytes);
}

QString HttpRequrest::redactedBody(const QByteArray& body)
{
    return LogRedactor::redactBody(body);
}

QString HttpRequrest::loggedAnswer(const QByteArray& body, const QVariantMap& option)
{
    if (option.value(RequestOption::MaskAnswerInLog).toBool() && !body.isEmpty())
        return LogRedactor::mask();
    return redactedBody(body);
}

bool HttpRequrest::sessionActive()
{
    return !ConfigFile::instance()->value(QStringLiteral("General/login_info")).isEmpty()
           && DataCenter::instance()->loginStatus() == 1;
}

bool HttpRequrest::toastsAllowed(const QVariantMap& option)
{
    return !option.value(RequestOption::HideFailure).toBool() && !option.value(RequestOption::HideFailureToast).toBool()
           && !DataCenter::instance()->isInMeeting();
}

namespace {
// Widgets and the session's end belong to the GUI thread. A request object of a worker thread (the crash
// upload runs one) hands them over.
void onGuiThread(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}
} // namespace

void HttpRequrest::showToast(const QString& text)
{
    // The toast fades out and deletes itself.
    onGuiThread([text] { (new TipsDlg(text, nullptr))->show(); });
}

void HttpRequrest::logUseTime(const QVariantMap& opt)
{
    if (opt.contains(RequestOption::StartTime) && !opt.contains(RequestOption::NoUrlLog)) {
        APP_LOG(LOG_INFO, QStringLiteral("traceId: %1. http use time: %2ms. url:%3")
                              .arg(opt.value(RequestOption::TraceId).toString())
                              .arg(opt.value(RequestOption::StartTime).toDateTime().msecsTo(QDateTime::currentDateTime()))
                              .arg(LogRedactor::redactUrl(opt.value(RequestOption::Url).toString())));
    }
}

bool HttpRequrest::takeArrival(Key key, const QByteArray& data, QVariantMap* option, Arrival& arrival)
{
    const auto found = m_inFlight.find(key);
    if (found == m_inFlight.end())
        return false;
    arrival.tag = found->second.ctx.tag;
    arrival.body = decryptBody(data, option);
    arrival.opt = *option;
    arrival.uuid = arrival.opt.value(RequestOption::TraceId).toString();
    return true;
}

void HttpRequrest::onCurlResponse(Key key, int status, const QByteArray& data, QVariantMap* option)
{
    Arrival arrival;
    if (!takeArrival(key, data, option, arrival))
        return;
    const QString& tag = arrival.tag;
    const QByteArray& body = arrival.body;
    const QVariantMap& opt = arrival.opt;
    const QString& uuid = arrival.uuid;
    const QString logged = loggedAnswer(body, opt);

    // One pass: a "%3" inside the body must stay text.
    APP_LOG(LOG_INFO, QStringLiteral("traceId: %1. response: %2. network code:%3")
                          .arg(uuid, logged, QString::number(status)));
    logUseTime(opt);

    // The owner's slot, or a logout it triggers, may delete this object; stop touching it then.
    QPointer<HttpRequrest> self(this);
    switch (status) {
    case 200:
        emit response(0, body, tag, opt);
        break;
    case 401:
        if (opt.value(RequestOption::No401Box).toBool()) {
            emit requestFail(401, body, tag, opt);
        } else if (sessionActive()) {
            APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2.response: token失效").arg(uuid).arg(401));
            if (opt.value(RequestOption::TransferFailToOwner).toBool())
                emit requestFail(401, body, tag, opt);
            onGuiThread([body] { DataCenter::instance()->appLogoutCommon([body] { showSessionEndedDialog(body, true); }); });
        }
        break;
    case 402:
        if (sessionActive()) {
            APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2.response: 反诈高危").arg(uuid).arg(402));
            if (opt.value(RequestOption::TransferFailToOwner).toBool())
                emit requestFail(402, body, tag, opt);
            onGuiThread([body] { DataCenter::instance()->appLogoutCommon([body] { showSessionEndedDialog(body, false); }); });
        } else {
            emit requestFail(402, body, tag, opt);
        }
        break;
    case 403:
    case 404:
        APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2").arg(uuid).arg(status));
        if (toastsAllowed(opt))
            showToast(translateText(QStringLiteral("很抱歉，服务暂时无法响应，请您稍后重试，若问题持续敬请联系客服")));
        if (opt.value(RequestOption::Status403404ToOwner).toBool())
            emit requestFail(status, body, tag, opt);
        break;
    default:
        APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2.response: %3")
                               .arg(uuid)
                               .arg(status)
                               .arg(logged));
        if (!opt.value(RequestOption::HideFailure).toBool())
            emit requestFail(status, body, tag, opt);
        break;
    }
    if (self)
        finish(key, true);
}

void HttpRequrest::onCurlFail(Key key, int curlCode, const QByteArray& data, QVariantMap* option)
{
    Arrival arrival;
    if (!takeArrival(key, data, option, arrival))
        return;
    const QString& tag = arrival.tag;
    const QVariantMap& opt = arrival.opt;
    const QString& uuid = arrival.uuid;

    APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2.response: %3")
                           .arg(uuid)
                           .arg(curlCode)
                           .arg(loggedAnswer(arrival.body, opt)));
    emit DataCenter::instance()->networkLoadingVisiable(opt.value(RequestOption::NetworkLoading), false);

    QPointer<HttpRequrest> self(this);
    if (curlCode != kCancelled) {
        if (opt.value(RequestOption::TransferFailToOwner).toBool()) {
            const QJsonObject failure{{QStringLiteral("code"), QStringLiteral("-1")},
                                      {QStringLiteral("msg"), connectionFailureText()}};
            emit requestFail(-1, QJsonDocument(failure).toJson(), tag, opt);
        }
        if (toastsAllowed(opt))
            showToast(connectionFailureText());
    }
    // The network log is uploaded too: an address with a token in its query keeps it masked there.
    LogReport::instance()->appendNetLog(3, uuid, LogRedactor::redactUrl(opt.value(RequestOption::Url).toString()),
                                        QStringLiteral("network code:") + QString::number(curlCode));
    logUseTime(opt);
    if (self)
        finish(key, false);
}

void HttpRequrest::onCurlResponseHeader(Key key, int status)
{
    if (m_inFlight.find(key) == m_inFlight.end())
        return;
    QPointer<HttpRequrest> self(this);
    emit responseHeader(status);
    if (self)
        finish(key, false);
}

void HttpRequrest::finish(Key key, bool hideLoading)
{
    const auto found = m_inFlight.find(key);
    if (found == m_inFlight.end())
        return;
    QVariantMap* option = found->second.option;
    if (hideLoading && option)
        emit DataCenter::instance()->networkLoadingVisiable(option->value(RequestOption::NetworkLoading), false);
    release(key);
}

void HttpRequrest::release(Key key)
{
    auto found = m_inFlight.find(key);
    if (found == m_inFlight.end())
        return;
    InFlight& entry = m_retiring.emplace(key, std::move(found->second)).first->second;
    m_inFlight.erase(found);
    delete entry.option;
    entry.option = nullptr;
    // The worker returned from its transfer before its result was queued, so the thread ends at once; the
    // caller (often the GUI thread) need not wait for it. Once it has ended nothing touches the worker.
    connect(entry.thread.get(), &QThread::finished, this, [this, key] { retire(key); }, Qt::QueuedConnection);
    entry.thread->quit();
}

void HttpRequrest::retire(Key key)
{
    auto found = m_retiring.find(key);
    if (found == m_retiring.end())
        return;
    // "finished" comes just before the thread's last instructions: this wait is a formality.
    found->second.thread->wait();
    m_retiring.erase(found);
}

void HttpRequrest::showSessionEndedDialog(const QByteArray& body, bool withFallback)
{
    const HttpAnswer answer(0, body, QString(), QVariantMap());
    QString msg = answer.msg();
    if (withFallback) {
        APP_LOG(LOG_INFO, QStringLiteral("relogin http 401->try to show dialog 提示重新登录弹窗"));
        // An expired or unknown token shows the service's words; only a session taken over by a sign-in
        // elsewhere (the service's code "LOGIN_KICK_OUT", named as the kick-out notice) is told as such.
        if (msg.isEmpty() || answer.serviceCodeText() == QLatin1String("LOGIN_KICK_OUT"))
            msg = translateText(QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录"));
    } else {
        APP_LOG(LOG_INFO, QStringLiteral("http response code 402. 提示重新登录弹窗"));
    }
    TipsWidgetSingle::instance()->showKeyedTips(kExpireKey, QString(), msg, tr("确定"), QString(),
                                                [](int) { DataCenter::instance()->showLoginWindow(); }, nullptr,
                                                false, false);
}
