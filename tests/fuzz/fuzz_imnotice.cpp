// Feeds arbitrary text to the server notice record as the IM channel delivers it. Whatever the text, the
// record holds the text members of the JSON object and its "data" object, and nothing else.
#include "IM/MeettingMessageBean.h"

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
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    const MeettingMessageBean notice(object);
    const QJsonValue type = object.value(QStringLiteral("notifyType"));
    const QJsonValue env = object.value(QStringLiteral("curEnv"));
    const QJsonValue payload = object.value(QStringLiteral("data"));
    check(notice.notifyType == (type.isString() ? type.toString() : QString()));
    check(notice.curEnv == (env.isString() ? env.toString() : QString()));
    check(notice.data == (payload.isObject() ? payload.toObject() : QJsonObject()));
    return 0;
}
