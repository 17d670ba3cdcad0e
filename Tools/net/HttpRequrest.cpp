/*
 * Runs the program's HTTP requests on transfer threads and brings each outcome back to the thread
 * of the request object. The public calls end in launch, which gives each request its own CurlUtil
 * and an entry in m_inFlight. The transfer thread runs the worker, deciphers and logs the answer
 * in digest, then posts the outcome. onOutcome then tells the owner, the user or the session, and
 * finish frees the entry and the option map. A request's option map has to be on the heap and
 * belongs to this object from the call on.
 */
#include "Tools/net/HttpRequrest.h"

#include "ConfigFile.h"
#include "QsLog/Logger.h"
#include "Tools/crypto/BodyCipher.h"
#include "Tools/crypto/BodyKeyStock.h"
#include "Tools/net/AnswerDisplay.h"
#include "Tools/net/CurlUtil.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/RequestSnapshot.h"
#include "Tools/net/TransferThreads.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/report/LogReport.h"
#include "Tools/session/SessionContext.h"
#include "translation/translateText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QPointer>
#include <QThread>
#include <QUuid>

#include <functional>
#include <mutex>

namespace {
const QString kExpireKey = QStringLiteral("expire");
constexpr int kCancelled = 42; // libcurl: aborted by the progress callback

QString connectionFailureText()
{
    return translateText(QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试"));
}

QString serviceFailureText()
{
    return translateText(QStringLiteral("很抱歉，服务暂时无法响应，请您稍后重试，若问题持续敬请联系客服"));
}

// Without an option map, or without the key, the loading indicator is shown.
bool noLoadingOf(const QVariantMap* option)
{
    return option && option->contains(RequestOption::CloseLoading) && option->value(RequestOption::CloseLoading).toBool();
}

// Gives 32 hex digits without dashes. This id goes into the option map and from there into the log
// lines; the context's own traceId is a different one.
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

// Defined here, where CurlUtil is a complete type, as deleting the entry's worker requires.
HttpRequrest::InFlight::InFlight() = default;
HttpRequrest::InFlight::InFlight(InFlight&&) noexcept = default;
HttpRequrest::InFlight::~InFlight() = default;

HttpRequrest::HttpRequrest(QObject* parent) : QObject(parent)
{
    RequestContext::registerMetaType();
    // One flag for the whole process: however many request objects are made, the idle task is set
    // once.
    static std::once_flag keysAhead;
    // Idle transfer threads wrap the body keys of requests to come, a few at a time.
    std::call_once(keysAhead, [] {
        TransferThreads::instance()->setIdleTask([] { BodyKeyStock::instance()->topUp(); },
                                                 [] { return BodyKeyStock::instance()->runningLow(); });
    });
}

// Cancels every transfer first and waits afterwards, so the transfers wind down side by side and
// the wait is about that of the slowest, not the sum. The wait is needed because each job still
// posts its outcome to this object.
HttpRequrest::~HttpRequrest()
{
    for (auto& entry : m_inFlight) {
        // Tells the transfer thread's deliver step to leave this request out of the log.
        entry.second.ticket->abandoned = true;
        entry.second.worker->cancel();
    }
    for (auto& entry : m_inFlight) {
        // The cancelled transfers end within about a second. Their outcomes die with this object.
        entry.second.done.wait();
        // onOutcome will not run for these requests any more, so the map that finish would have
        // deleted is deleted here.
        if (QVariantMap* option = entry.second.option) {
            // An indicator this request showed would otherwise stay up: nobody else hides it.
            if (option->contains(RequestOption::NetworkLoading))
                emit SessionContext::current()->networkLoadingVisiable(option->value(RequestOption::NetworkLoading), false);
            delete option;
        }
    }
    // Only now may the workers go: until `done` is set, a transfer thread may still be using them.
    m_inFlight.clear();
}

void HttpRequrest::post(const QString& url, const QJsonObject& body, const QString& tag, bool noLoading,
                        QVariantMap* option, Headers* headers)
{
    post(url, QJsonDocument(body).toJson(), tag, noLoading, option, headers);
}

void HttpRequrest::post(const QString& url, const QByteArray& body, const QString& tag, bool noLoading,
                        QVariantMap* option, Headers* headers)
{
    // The overloads with a tag make a new context for each call. A caller that wants to cancel one
    // certain request passes a context of its own instead.
    startPost(url, body, newContext(tag), noLoading, option, headers);
}

void HttpRequrest::post(const QString& url, const QJsonObject& body, const QString& tag, QVariantMap* option)
{
    // Without a noLoading argument the option CloseLoading decides about the indicator.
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

// Makes sure there is an option map and stamps it with address, start time and trace id, replacing
// such values if a caller reuses the keys. It has to run before launch, since digest and the log
// lines read these entries on the transfer thread.
QVariantMap* HttpRequrest::prepare(const QString& url, QVariantMap* option, bool noLoading)
{
    if (!option)
        option = new QVariantMap;
    option->insert(RequestOption::Url, url);
    // In UTC: a local time costs a look at the time zone file on every call.
    option->insert(RequestOption::StartTime, QDateTime::currentDateTimeUtc());
    option->insert(RequestOption::TraceId, traceUuid());
    if (!noLoading) {
        // The value names the indicator and is sent again with false at the end. With no map
        // given, 1 is stored, shown with (1, true) and hidden with (1, false).
        if (!option->contains(RequestOption::NetworkLoading))
            option->insert(RequestOption::NetworkLoading, 1);
        emit SessionContext::current()->networkLoadingVisiable(option->value(RequestOption::NetworkLoading), true);
    }
    return option;
}

// Logs on the caller's thread, then leaves the enciphering to the transfer thread, so a large body
// does not hold up the caller.
void HttpRequrest::startPost(const QString& url, const QByteArray& body, const RequestContext& ctx, bool noLoading,
                             QVariantMap* option, Headers* headers)
{
    option = prepare(url, option, noLoading);
    // Taken once and used for both the public key and the worker, so the two cannot come from
    // different states.
    const RequestSnapshot taken = snapshot();
    const QString publicKey = taken.rsaPublicKey;
    // The start line shows the plain body. It is written here, not on the transfer thread, so that the
    // log keeps the order in which the program sent its requests.
    if (!option->contains(RequestOption::NoUrlLog)) {
        APP_LOG(LOG_DEBUG, QStringLiteral("traceId: %1. method:POST. url: %2?%3")
                               .arg(option->value(RequestOption::TraceId).toString(), LogRedactor::redactUrl(url),
                                    redactedBody(body)));
    }
    launch(ctx, option, taken, Lane::Short, [ctx, url, body, option, headers, publicKey](CurlUtil* worker) {
        // Runs on the transfer thread. The captured `option` stays valid there, because finish
        // deletes it only after the outcome has been posted and handled.
        const BodyKeyStock::Key key = BodyKeyStock::instance()->take(publicKey);
        // The same option map is given to decryptBody later, so cipher and answer have to share
        // this one map.
        const QByteArray cipher = BodyCipher::encryptUnder(body, option, key.text, key.wrapped);
        worker->post(ctx, url, cipher, option, headers);
    });
}

void HttpRequrest::startGet(const QString& url, const QJsonObject& params, const RequestContext& ctx, bool noLoading,
                            QVariantMap* option)
{
    // The map keeps the address without its query, so the lines that log it later do not show the
    // parameters.
    option = prepare(url, option, noLoading);
    const QString query = buildQuery(params);
    // The "?" is added even when there are no parameters, so `url` has to come without a query of
    // its own.
    const QString fullUrl = QStringLiteral("%1?%2").arg(url, query);
    if (!option->contains(RequestOption::NoUrlLog)) {
        APP_LOG(LOG_INFO, QStringLiteral("traceId: %1. method:GET. url: %2?%3")
                              .arg(option->value(RequestOption::TraceId).toString(), LogRedactor::redactUrl(url),
                                   LogRedactor::redactQuery(query)));
    }
    launch(ctx, option, snapshot(), Lane::Short, [ctx, fullUrl, option](CurlUtil* worker) {
        worker->get(ctx, fullUrl, option);
    });
}

void HttpRequrest::startSendFile(const RequestContext& ctx, const QString& url, Headers* formFields,
                                 QVariantMap* option)
{
    // Passing true means that an upload shows no loading indicator.
    option = prepare(url, option, true);
    if (!option->contains(RequestOption::NoUrlLog)) {
        const QString fileName = formFields ? formFields->value(QStringLiteral("filename")) : QString();
        APP_LOG(LOG_INFO, QStringLiteral("traceId: %1. method:SenfFile %2.").arg(option->value(RequestOption::TraceId).toString(), fileName));
    }
    // The worker's sendFile takes this map over and frees it, so nothing here deletes it.
    if (!formFields)
        formFields = new Headers;
    // Every upload has a worker of its own, so a cancel of an earlier upload under the same context
    // never carries over and nothing needs resetting here.
    launch(ctx, option, snapshot(), Lane::Long, [ctx, url, formFields, option](CurlUtil* worker) {
        worker->sendFile(ctx, url, formFields, option);
    });
}

void HttpRequrest::setSnapshot(const RequestSnapshot& snapshot)
{
    // Requests started from now on use this snapshot instead of capturing the program's state at
    // each start.
    m_fixedSnapshot = std::make_unique<RequestSnapshot>(snapshot);
}

RequestSnapshot HttpRequrest::snapshot() const
{
    return m_fixedSnapshot ? *m_fixedSnapshot : RequestSnapshot::capture();
}

// Asks for the status alone and goes round prepare: no indicator, trace id, start time or start
// line. The option map may therefore be null here, which launch, onOutcome and finish allow for in
// a probe.
void HttpRequrest::requestHeader(const QString& url, QVariantMap* option)
{
    RequestContext ctx;
    ctx.traceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ctx.module = QStringLiteral("requestHeader");
    ctx.tag = QStringLiteral("requestHeader");
    launch(ctx, option, snapshot(), Lane::Short, [ctx, url, option](CurlUtil* worker) {
        worker->requestHeader(ctx, url, option);
    });
}

// Ties one request together: the entry in m_inFlight owns worker and option, the ticket carries
// the end of the job, and `outcome` carries the result from the worker's signals through digest to
// onOutcome. Everything in the job but `deliver` is limited to the worker.
void HttpRequrest::launch(const RequestContext& ctx, QVariantMap* option, const RequestSnapshot& snapshot, Lane lane,
                          Transfer transfer)
{
    // A key is counted up and not used twice, so an outcome that comes after its entry has gone
    // finds nothing.
    const Key key = ++m_nextKey;
    InFlight entry;
    entry.ctx = ctx;
    entry.option = option;
    entry.worker = std::make_unique<CurlUtil>(snapshot);
    entry.ticket = std::make_shared<Ticket>();
    entry.done = entry.ticket->done.get_future().share();
    // Taken before the entry is moved into the map; the move hands on the unique_ptr but leaves
    // the worker at the same address.
    CurlUtil* worker = entry.worker.get();
    // Shared with the job, so the promise still exists while set_value() returns, even if the
    // entry is freed at that very moment.
    const std::shared_ptr<Ticket> ticket = entry.ticket;
    const auto outcome = std::make_shared<Outcome>();

    // The worker's result stays on the transfer thread, where it is deciphered and logged.
    connect(worker, &CurlUtil::response, [outcome](int status, QByteArray body, RequestContext, QVariantMap*, QString) {
        outcome->kind = Outcome::Kind::Answer;
        outcome->code = status;
        outcome->body = body;
    });
    // These connections name no receiver, so Qt calls the lambdas directly on the thread that
    // emits. `outcome` is thus complete when the worker's call returns, and no lock is needed.
    connect(worker, &CurlUtil::requestFail, [outcome](int code, QByteArray body, RequestContext, QVariantMap*, QString) {
        outcome->kind = Outcome::Kind::Failure;
        outcome->code = code;
        outcome->body = body;
    });
    connect(worker, &CurlUtil::responseHeader, [outcome](RequestContext, int status, QVariantMap*) {
        outcome->kind = Outcome::Kind::Probe;
        outcome->code = status;
    });
    // Progress crosses to this object's thread queued, ahead of the outcome; only when someone listens,
    // since every crossing wakes that thread.
    connect(worker, &CurlUtil::uploadProgress, [this](qlonglong sent, qlonglong total) {
        if (isSignalConnected(QMetaMethod::fromSignal(&HttpRequrest::uploadProgress)))
            QMetaObject::invokeMethod(this, [this, sent, total] { coreUploadProgress(sent, total); }, Qt::QueuedConnection);
    });

    // A request without a time limit could hold a short-lane thread for as long as it likes, so it
    // goes to the long lane, as uploads do.
    const bool ownThread = lane == Lane::Long || (option && option->contains(RequestOption::NoTimeout));
    TransferThreads::Job job;
    job.transfer = [worker, transfer] { transfer(worker); };
    job.cancel = [worker] { worker->cancel(); };
    // Nothing of the request is touched after the outcome is posted: this object may free it at once.
    // This object waits for `done` before it goes, so it is alive when the outcome is posted to it.
    job.deliver = [this, key, option, outcome, ticket] {
        // A probe has no body to decipher. For the others this is the last reading of the option
        // map on the transfer thread.
        if (option && outcome->kind != Outcome::Kind::Probe)
            digest(*outcome, *option, !ticket->abandoned);
        QMetaObject::invokeMethod(this, [this, key, outcome] { onOutcome(key, *outcome); }, Qt::QueuedConnection);
        // Must stay the last step. Set before the post, it could let a waiting destructor finish,
        // and invokeMethod would then use a deleted object.
        ticket->done.set_value();
    };
    m_inFlight.emplace(key, std::move(entry));
    TransferThreads::instance()->run(std::move(job), ownThread ? TransferThreads::Lane::Long : TransferThreads::Lane::Short);
}

// Only asks the worker to stop. The entry stays until the transfer's outcome arrives and finish
// removes it, since the transfer thread is still using the worker.
void HttpRequrest::cancel(const RequestContext& ctx)
{
    for (auto& entry : m_inFlight) {
        if (entry.second.ctx == ctx)
            entry.second.worker->cancel();
    }
}

// Stops each running request with this module and tag; "requestHeader" for both, for example,
// stops all probes of this object.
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
            // A truth value travels as a digit: {"all": true} becomes all=1.
            text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            APP_LOG(LOG_DEBUG, QStringLiteral("key:%1").arg(text));
        } else if (value.isDouble()) {
            // Six significant digits are kept, so 2.5 goes as "2.5"; a longer number has to be
            // given as a string to arrive whole.
            text = QString::number(value.toDouble(), 'g', 6);
        } else if (value.isString()) {
            text = value.toString();
        }
        // Null, arrays and objects leave the text empty, but their key is still sent.
        items.append({it.key(), text});
    }
    // Each key and value on its own, so a value holding "&", "=" or "%" cannot change the query.
    return CurlUtil::encodeQuery(items);
}

QByteArray HttpRequrest::decryptBody(const QByteArray& data, const QVariantMap& option)
{
    return BodyCipher::decrypt(data, option);
}

// Runs on the transfer thread, before the outcome is posted, so the slots of the owner receive a
// plain body. With `log` false, for an abandoned request, the body is deciphered and nothing is
// written.
void HttpRequrest::digest(Outcome& outcome, const QVariantMap& opt, bool log)
{
    outcome.body = decryptBody(outcome.body, opt);
    if (!log)
        return;
    outcome.logged = loggedAnswer(outcome.body, opt);
    const QString uuid = opt.value(RequestOption::TraceId).toString();
    // The code of a failure is libcurl's, not an HTTP status, so it must not reach the status
    // checks below.
    if (outcome.kind == Outcome::Kind::Failure) {
        APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2.response: %3")
                               .arg(uuid)
                               .arg(outcome.code)
                               .arg(outcome.logged));
        logUseTime(opt);
        return;
    }
    // One pass: a "%3" inside the body must stay text.
    APP_LOG(LOG_INFO, QStringLiteral("traceId: %1. response: %2. network code:%3")
                          .arg(uuid, outcome.logged, QString::number(outcome.code)));
    logUseTime(opt);
    // 401 and 402 log by the session's state, on the request object's thread.
    if (outcome.code == 403 || outcome.code == 404) {
        // The body is left out here. A status such as 500 takes the next branch and gets its body
        // in the error line as well as in the line above.
        APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2").arg(uuid).arg(outcome.code));
    } else if (outcome.code != 200 && outcome.code != 401 && outcome.code != 402) {
        APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2.response: %3")
                               .arg(uuid)
                               .arg(outcome.code)
                               .arg(outcome.logged));
    }
}

void HttpRequrest::coreUploadProgress(qlonglong bytesSent, qlonglong totalBytes)
{
    emit uploadProgress(bytesSent, totalBytes);
}

QString HttpRequrest::redactedBody(const QByteArray& body)
{
    return LogRedactor::loggedBody(body);
}

QString HttpRequrest::loggedAnswer(const QByteArray& body, const QVariantMap& option)
{
    // An empty body is not masked, since it has nothing to hide.
    if (option.value(RequestOption::MaskAnswerInLog).toBool() && !body.isEmpty())
        return LogRedactor::mask();
    return redactedBody(body);
}

bool HttpRequrest::sessionActive()
{
    // Both are needed, stored login data and a login status of 1. A 401 or 402 starts a logout
    // only while this holds.
    return !ConfigFile::instance()->value(QStringLiteral("General/login_info")).isEmpty()
           && SessionContext::current()->loginStatus() == 1;
}

bool HttpRequrest::toastsAllowed(const QVariantMap& option)
{
    // Each of the three silences the toast alone. HideFailure also keeps certain failures from the
    // owner, as onCurlResponse shows; HideFailureToast affects nothing but the toast.
    return !option.value(RequestOption::HideFailure).toBool() && !option.value(RequestOption::HideFailureToast).toBool()
           && !SessionContext::current()->isInMeeting();
}

namespace {
// Widgets and the session's end belong to the GUI thread. A request object of a worker thread (the crash
// upload runs one) hands them over.
void onGuiThread(std::function<void()> work)
{
    // On the GUI thread the work is done before this returns, so a logout can run to its end, and
    // delete the calling request object, inside the call. Without an application object there is
    // no thread to hand over to and the work runs in place.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}
} // namespace

void HttpRequrest::showToast(const QString& text)
{
    // The toast stands on its own, fades out and goes.
    onGuiThread([text] {
        // Without a display, as in a program part that has no window, the text is dropped.
        if (AnswerDisplay* display = AnswerDisplay::current())
            display->showToast(text, nullptr);
    });
}

void HttpRequrest::logUseTime(const QVariantMap& opt)
{
    // The time runs from prepare to the end of deciphering, so it includes waiting for a transfer
    // thread and not just the network. Requests with NoUrlLog get no line, as the line would show
    // the address.
    if (opt.contains(RequestOption::StartTime) && !opt.contains(RequestOption::NoUrlLog)) {
        APP_LOG(LOG_INFO, QStringLiteral("traceId: %1. http use time: %2ms. url:%3")
                              .arg(opt.value(RequestOption::TraceId).toString())
                              .arg(opt.value(RequestOption::StartTime).toDateTime().msecsTo(QDateTime::currentDateTimeUtc()))
                              .arg(LogRedactor::redactUrl(opt.value(RequestOption::Url).toString())));
    }
}

// Runs on this object's thread, from its event loop, and passes each kind of outcome to its
// handler, which ends in finish.
void HttpRequrest::onOutcome(Key key, const Outcome& outcome)
{
    const auto found = m_inFlight.find(key);
    if (found == m_inFlight.end())
        return;
    // Handled before the option map is read, which may be null for a probe.
    if (outcome.kind == Outcome::Kind::Probe) {
        onCurlResponseHeader(key, outcome.code);
        return;
    }
    // A copy, because a slot of the owner may delete this object, and the map with it, while the
    // signal that carries the options is still being delivered.
    const QVariantMap opt = *found->second.option;
    if (outcome.kind == Outcome::Kind::Answer)
        onCurlResponse(key, opt, outcome);
    else
        onCurlFail(key, opt, outcome);
}

// Decides by HTTP status who hears of an answer: the owner through a signal, the user through a
// toast, or the session through a logout. The body is deciphered already, and `outcome` is kept
// alive by the posted call, so `body` stays valid even when this object is deleted on the way.
void HttpRequrest::onCurlResponse(Key key, const QVariantMap& opt, const Outcome& outcome)
{
    const QString tag = m_inFlight.at(key).ctx.tag;
    const QByteArray& body = outcome.body;
    const QString uuid = opt.value(RequestOption::TraceId).toString();
    const int status = outcome.code;

    // The owner's slot, or a logout it triggers, may delete this object; stop touching it then.
    QPointer<HttpRequrest> self(this);
    switch (status) {
    case 200:
        // Checked for requests that ask for it; without JsonAnswer an unreadable body is delivered
        // as a success.
        if (opt.value(RequestOption::JsonAnswer).toBool() && QJsonDocument::fromJson(body).isNull()) {
            // An answer cut short or garbled is a failure of the service, told as one and brought to the
            // owner as a failed transfer, never read as an answer without content.
            APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.answer is not JSON (%2 bytes)").arg(uuid).arg(body.size()));
            if (toastsAllowed(opt))
                showToast(serviceFailureText());
            const QJsonObject failure{{QStringLiteral("code"), QStringLiteral("-1")}, {QStringLiteral("msg"), serviceFailureText()}};
            // The owner gets the same form as for a broken connection: code -1 and a JSON body
            // with "code" and "msg".
            emit requestFail(-1, QJsonDocument(failure).toJson(), tag, opt);
            break;
        }
        // HTTP 200 is told as 0, the value that HttpAnswer::ok() tests for.
        emit response(0, body, tag, opt);
        break;
    case 401:
        // The owner deals with the 401 itself: no logout is started and no dialog shown.
        if (opt.value(RequestOption::No401Box).toBool()) {
            emit requestFail(401, body, tag, opt);
        } else if (sessionActive()) {
            APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2.response: token失效").arg(uuid).arg(401));
            // The owner is told before the logout begins, since the logout may delete this object
            // and the signal could then no longer be sent.
            if (opt.value(RequestOption::TransferFailToOwner).toBool())
                emit requestFail(401, body, tag, opt);
            // The lambdas capture a copy of the body and nothing of this object, which may be gone
            // when they run. The dialog is handed to the logout as its follow-up step.
            onGuiThread([body] { SessionContext::current()->appLogoutCommon([body] { showSessionEndedDialog(body, true); }); });
        }
        break;
    case 402:
        if (sessionActive()) {
            APP_LOG(LOG_ERROR, QStringLiteral("traceId: %1.http failed.errorCode: %2.response: 反诈高危").arg(uuid).arg(402));
            if (opt.value(RequestOption::TransferFailToOwner).toBool())
                emit requestFail(402, body, tag, opt);
            onGuiThread([body] { SessionContext::current()->appLogoutCommon([body] { showSessionEndedDialog(body, false); }); });
        } else {
            // Without a session there is nothing to log out of, so the owner gets the 402 whatever
            // its options say.
            emit requestFail(402, body, tag, opt);
        }
        break;
    case 403:
    case 404:
        if (toastsAllowed(opt))
            showToast(serviceFailureText());
        // By default the toast is the whole answer to a 403 or 404; an owner that has to know asks
        // for it with this option.
        if (opt.value(RequestOption::Status403404ToOwner).toBool())
            emit requestFail(status, body, tag, opt);
        break;
    default:
        // A hidden failure stays from the user, not from an owner that waits for every outcome.
        if (!opt.value(RequestOption::HideFailure).toBool() || opt.value(RequestOption::QuietFailToOwner).toBool())
            emit requestFail(status, body, tag, opt);
        break;
    }
    // If the object was deleted in a slot, its destructor has freed the entry already.
    if (self)
        finish(key, true);
}

// Handles a transfer that brought no usable answer, where the code is libcurl's and not an HTTP
// status.
void HttpRequrest::onCurlFail(Key key, const QVariantMap& opt, const Outcome& outcome)
{
    const QString tag = m_inFlight.at(key).ctx.tag;
    const QString uuid = opt.value(RequestOption::TraceId).toString();
    const int curlCode = outcome.code;

    // Hidden before the owner and the user hear of the failure; finish is therefore called with
    // false, so that the indicator is not hidden twice.
    emit SessionContext::current()->networkLoadingVisiable(opt.value(RequestOption::NetworkLoading), false);

    QPointer<HttpRequrest> self(this);
    // A cancelled request ends without a signal to the owner and without a toast, but still gets
    // its network log line.
    if (curlCode != kCancelled) {
        // An owner that does not set this option is not told of a broken connection; the toast is
        // then all there is.
        if (opt.value(RequestOption::TransferFailToOwner).toBool()) {
            const QJsonObject failure{{QStringLiteral("code"), QStringLiteral("-1")},
                                      {QStringLiteral("msg"), connectionFailureText()}};
            // The owner sees -1 for every kind of transfer failure; libcurl's own code goes into
            // the network log.
            emit requestFail(-1, QJsonDocument(failure).toJson(), tag, opt);
        }
        if (toastsAllowed(opt))
            showToast(connectionFailureText());
    }
    // The network log is uploaded too: an address with a token in its query keeps it masked there.
    LogReport::instance()->appendNetLog(3, uuid, LogRedactor::redactUrl(opt.value(RequestOption::Url).toString()),
                                        QStringLiteral("network code:") + QString::number(curlCode));
    if (self)
        finish(key, false);
}

// Passes on the status alone. The indicator is left as it is, since requestHeader did not show
// one.
void HttpRequrest::onCurlResponseHeader(Key key, int status)
{
    QPointer<HttpRequrest> self(this);
    emit responseHeader(status);
    if (self)
        finish(key, false);
}

// Ends a request: hides its indicator, deletes the option map and frees the worker. The handlers
// call it last, as afterwards neither the entry nor its map may be used. An entry that is gone
// already is passed over.
void HttpRequrest::finish(Key key, bool hideLoading)
{
    const auto found = m_inFlight.find(key);
    if (found == m_inFlight.end())
        return;
    QVariantMap* option = found->second.option;
    // The value is read from the map, so this has to come before the delete.
    if (hideLoading && option)
        emit SessionContext::current()->networkLoadingVisiable(option->value(RequestOption::NetworkLoading), false);
    delete option;
    // The transfer thread posted the outcome as its last use of the worker.
    m_inFlight.erase(found);
}

void HttpRequrest::showSessionEndedDialog(const QByteArray& body, bool withFallback)
{
    // Used just to parse the body; the code 0 given here plays no part below.
    const HttpAnswer answer(0, body, QString(), QVariantMap());
    QString msg = answer.msg();
    // True for a 401, false for a 402. The 402 shows the service's "msg" as it came, even when it
    // is empty.
    if (withFallback) {
        APP_LOG(LOG_INFO, QStringLiteral("relogin http 401->try to show dialog 提示重新登录弹窗"));
        // An expired or unknown token shows the service's words; only a session taken over by a sign-in
        // elsewhere (the service's code "LOGIN_KICK_OUT", named as the kick-out notice) is told as such.
        if (msg.isEmpty() || answer.serviceCodeText() == QLatin1String("LOGIN_KICK_OUT"))
            msg = translateText(QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录"));
    } else {
        APP_LOG(LOG_INFO, QStringLiteral("http response code 402. 提示重新登录弹窗"));
    }
    if (AnswerDisplay* display = AnswerDisplay::current())
        display->showKeyedBox(kExpireKey, msg, tr("确定"), [](int) { SessionContext::current()->showLoginWindow(); });
}
