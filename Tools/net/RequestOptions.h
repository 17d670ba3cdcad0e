#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class AnswerSequence;

// The names of the switches a request's option map carries (see HttpRequrest), and a small builder for
// the map. The request layer reads the same names, so a page never spells an option key itself.
namespace RequestOption {
extern const QString CloseLoading;          // "closeloading": no loading indicator
extern const QString NetworkLoading;        // "_networkloading_": value for the loading indicator
extern const QString NoUrlLog;              // "_NET_URL_NOPRINT_" (presence): no start and timing lines
extern const QString No401Box;              // "_HTTP_401_NOPOP_": a 401 reaches the owner
extern const QString TransferFailToOwner;   // "_HTTP_NET_EXCEPTION_CALLBACK_": transfer failures reach the owner
extern const QString Status403404ToOwner;   // "_NET_403_404_CALLBACK_": 403 and 404 reach the owner
extern const QString HideFailure;           // "_net_failed_hide_": no toast, no requestFail for odd statuses
extern const QString QuietFailToOwner;      // "_quiet_fail_to_owner_": a hidden failure still reaches the owner
extern const QString JsonAnswer;            // "_json_answer_": a 200 answer that is not JSON is a failure
extern const QString HideFailureToast;      // "_net_failed_hide_common": no toast
extern const QString MaskAnswerInLog;       // "_log_mask_answer_": the answer is a bare secret
extern const QString Account;               // "account"
extern const QString Proxy;                 // "_proxy_"
extern const QString Headers;               // "headers"
extern const QString NoTimeout;             // "noTimeout"
extern const QString Carried;               // "_carried_": what the page sent, handed back with the answer
// Added by the request itself and handed back with the answer.
extern const QString Url;                   // "_url_"
extern const QString StartTime;             // "_start_time"
extern const QString TraceId;               // "_uuid_": the trace id, 32 hex digits
extern const QString WrappedKey;            // "dkey"
extern const QString BodyKey;               // "_aeskey_"
} // namespace RequestOption

// Builds the option map of one request. `release()` hands a map made with `new`, which HttpRequrest
// takes over with the call.
class RequestOptions
{
public:
    RequestOptions() = default;

    RequestOptions& set(const QString& key, const QVariant& value = true)
    {
        m_map.insert(key, value);
        return *this;
    }
    RequestOptions& noLoading() { return set(RequestOption::CloseLoading); }
    RequestOptions& noFailureToast() { return set(RequestOption::HideFailureToast); }
    RequestOptions& hideFailure() { return set(RequestOption::HideFailure); }
    // A hidden failure (hideFailure) still reaches the owner, which keeps it from the user.
    RequestOptions& quietFailuresToOwner() { return set(RequestOption::QuietFailToOwner); }
    // The answer must be JSON: a body cut short or garbled under HTTP 200 is a failure, not an empty answer.
    RequestOptions& jsonAnswer() { return set(RequestOption::JsonAnswer); }
    RequestOptions& statusesToOwner() { return set(RequestOption::Status403404ToOwner); }
    RequestOptions& transferFailuresToOwner() { return set(RequestOption::TransferFailToOwner); }
    RequestOptions& no401Box() { return set(RequestOption::No401Box); }
    RequestOptions& noTimeout() { return set(RequestOption::NoTimeout); }
    // Transfer failures and 403/404 both reach the owner.
    RequestOptions& failuresToOwner() { return transferFailuresToOwner().statusesToOwner(); }
    RequestOptions& maskAnswerInLog() { return set(RequestOption::MaskAnswerInLog); }
    RequestOptions& account(const QString& account) { return set(RequestOption::Account, account); }
    // A value of the page's own that comes back with the answer, e.g. what the request submitted.
    RequestOptions& carry(const QVariant& value) { return set(RequestOption::Carried, value); }
    RequestOptions& headers(const QMap<QString, QString>& headers)
    {
        return set(RequestOption::Headers, QVariant::fromValue(headers));
    }
    // Stamps the request as the latest of `sequence`.
    RequestOptions& stamp(AnswerSequence& sequence);
    // Stamps the request as one more of the current round of `sequence`.
    RequestOptions& join(AnswerSequence& sequence);

    const QVariantMap& map() const { return m_map; }
    QVariantMap* release() const { return new QVariantMap(m_map); }

private:
    QVariantMap m_map;
};
