#include "Tools/net/RequestOptions.h"

#include "Tools/net/AnswerSequence.h"

namespace RequestOption {
const QString CloseLoading = QStringLiteral("closeloading");
const QString NetworkLoading = QStringLiteral("_networkloading_");
const QString NoUrlLog = QStringLiteral("_NET_URL_NOPRINT_");
const QString No401Box = QStringLiteral("_HTTP_401_NOPOP_");
const QString TransferFailToOwner = QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_");
const QString Status403404ToOwner = QStringLiteral("_NET_403_404_CALLBACK_");
const QString HideFailure = QStringLiteral("_net_failed_hide_");
const QString QuietFailToOwner = QStringLiteral("_quiet_fail_to_owner_");
const QString JsonAnswer = QStringLiteral("_json_answer_");
const QString HideFailureToast = QStringLiteral("_net_failed_hide_common");
const QString MaskAnswerInLog = QStringLiteral("_log_mask_answer_");
const QString Account = QStringLiteral("account");
const QString Proxy = QStringLiteral("_proxy_");
const QString Headers = QStringLiteral("headers");
const QString NoTimeout = QStringLiteral("noTimeout");
const QString Carried = QStringLiteral("_carried_");
const QString Url = QStringLiteral("_url_");
const QString StartTime = QStringLiteral("_start_time");
const QString TraceId = QStringLiteral("_uuid_");
const QString WrappedKey = QStringLiteral("dkey");
const QString BodyKey = QStringLiteral("_aeskey_");
} // namespace RequestOption

RequestOptions& RequestOptions::stamp(AnswerSequence& sequence)
{
    sequence.stamp(m_map);
    return *this;
}

RequestOptions& RequestOptions::join(AnswerSequence& sequence)
{
    sequence.join(m_map);
    return *this;
}
