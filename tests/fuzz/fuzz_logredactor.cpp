// Feeds arbitrary text to the log redactor. Whatever the text holds, a secret placed after it in a well-formed
// way is masked: as a JSON member after the text held in a string, as a query item after it, and as a
// name=value pair after it in free text; and when a log line's cut of a body falls before, into or after that
// JSON member, no part of its value shows. Quadratic work shows up as a libFuzzer time-out.
#include "Tools/report/LogRedactor.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QString kSecret = QStringLiteral("S3cr3tMark");

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// `text` as a JSON string.
QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    LogRedactor::redactBody(text);
    LogRedactor::redactUrl(text);
    LogRedactor::redactHeaderLine(text);

    if (text.contains(kSecret))
        return 0;
    const QString json = QStringLiteral("{\"x\":") + quoted(text) + QStringLiteral(",\"password\":\"") + kSecret
                         + QStringLiteral("\"}");
    check(!LogRedactor::redactJson(json).contains(kSecret));
    check(!LogRedactor::redactBody(json).contains(kSecret));
    {
        check(!LogRedactor::redactQuery(text + QStringLiteral("&token=") + kSecret).contains(kSecret));
        check(!LogRedactor::redactPairs(text + QStringLiteral(" nonce=") + kSecret).contains(kSecret));
        check(!LogRedactor::redactUrl(QStringLiteral("https://h/p?") + text + QStringLiteral("&userSig=") + kSecret)
                   .contains(kSecret));
    }
    // The same member, padded so that the cut falls the input's first byte into it.
    const QByteArray head = "{\"x\":" + quoted(text).toUtf8();
    const QByteArray tail = ",\"password\":\"" + kSecret.toUtf8() + "\"}";
    const int shift = size > 0 ? int(data[0]) % tail.size() : 0;
    const int pad = LogRedactor::MaxBodyBytes - head.size() - shift;
    const QString start = kSecret.left(3);
    if (pad >= 0 && !text.contains(start)) {
        const QByteArray body = "{" + QByteArray(pad, ' ') + head.mid(1) + tail;
        const QString logged = LogRedactor::loggedBody(body);
        check(!logged.contains(start) && logged.endsWith(QStringLiteral("(%1 bytes in all)").arg(body.size())));
    }
    return 0;
}
