// Feeds arbitrary text to the invitation recognition. The answer does not depend on how lines end or on
// the call, a number is only ever ASCII digits, nothing is taken from a text that does not name the
// origin, and a share link built around the input reads back to the digits and the encoded value put in.
#include "Video/InvitationFields.h"

#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

const QString kOrigin = QStringLiteral("https://127.0.0.1:8443");

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool asciiDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const InvitationFields f = InvitationFields::fromText(text, kOrigin);
    check(InvitationFields::fromText(text, kOrigin) == f);
    check(InvitationFields::fromText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), kOrigin) == f);
    if (f.meetingNumber)
        check(asciiDigits(*f.meetingNumber));
    // Host and port have no other letter case, so a text without them holds no link of the origin.
    if (!text.contains(QStringLiteral("127.0.0.1:8443")))
        check(!f.random);
    // Without an origin no link counts at all.
    check(!InvitationFields::fromText(text, QString()).random);

    // A participant link built from the input: its digits and its encoded value come back as written.
    QString digits;
    for (size_t i = 0; i < size && i < 18; ++i)
        digits.append(QLatin1Char(char('0' + data[i] % 10)));
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    const QString random = QString::fromLatin1(QUrl::toPercentEncoding(text));
    const QString line = QStringLiteral("参会链接：%1/share/%2?xlocation=x&random=%3").arg(kOrigin, digits, random);
    // The link comes first: a link of the origin inside the input would otherwise be the first match.
    const InvitationFields link = InvitationFields::fromText(line + QStringLiteral("\n") + text, kOrigin);
    check(link.meetingNumber && *link.meetingNumber == digits);
    check(link.random && *link.random == random);
    return 0;
}
