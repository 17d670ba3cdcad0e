// Feeds arbitrary bytes to the answer reader as a service's body. A body is JSON exactly when Qt's reader
// takes it; an object is kept as it is, an array as its "data"; "msg" and "code" read the same through every
// accessor, and a refusal is a "code" other than 0.
#include "Tools/net/HttpAnswer.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), int(size));
    const int code = size > 0 ? int(data[0]) - 1 : 0; // -1 (a failed transfer) to 254
    const HttpAnswer answer(code, body, QStringLiteral("TAG"), QVariantMap());
    check(answer.code() == code && answer.ok() == (code == 0) && answer.raw() == body);

    const QJsonDocument document = QJsonDocument::fromJson(body);
    check(answer.isJson() == !document.isNull());
    if (document.isObject())
        check(answer.json() == document.object());
    else if (document.isArray())
        check(answer.dataArray() == document.array() && answer.json().size() == 1);
    else
        check(answer.json().isEmpty());

    const QJsonValue msg = answer.json().value(QStringLiteral("msg"));
    check(answer.msg() == (msg.isString() ? msg.toString() : QString()));
    if (msg.isString())
        check(answer.loggedMsg() == answer.msg());
    const QJsonValue serviceCode = answer.json().value(QStringLiteral("code"));
    check(answer.serviceCode() == (serviceCode.isString() ? serviceCode.toString() : QString()));
    if (serviceCode.isUndefined() || serviceCode.isNull())
        check(!answer.refusedByService());
    if (serviceCode.isString())
        check(answer.refusedByService() == (serviceCode.toString() != QLatin1String("0")));
    check(answer.traceId().isEmpty());
    return 0;
}
