// Feeds arbitrary text to the call-up link parser. Only text with the exact prefix is a call-up, the answer
// does not change between calls, and values written into a call-up percent-encoded come back as written
// (once the pretty-decoded text is fully decoded).
#include "Main/CallUpLink.h"

#include <QUrl>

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
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QString num;
    QString random;
    const bool callUp = CallUpLink::parse(text, &num, &random);
    check(callUp == text.startsWith(CallUpLink::prefix()));
    QString numAgain;
    QString randomAgain;
    check(CallUpLink::parse(text, &numAgain, &randomAgain) == callUp);
    check(num == numAgain && random == randomAgain);
    if (!callUp)
        check(num.isEmpty() && random.isEmpty());

    // The input split in two becomes the values of a well-formed call-up.
    int half = text.size() / 2;
    if (half > 0 && half < text.size() && text.at(half).isLowSurrogate())
        ++half; // never between the two halves of one character
    const QString first = text.left(half);
    const QString second = text.mid(half);
    const QString link = CallUpLink::prefix() + QStringLiteral("?num=") + QString::fromLatin1(QUrl::toPercentEncoding(first))
        + QStringLiteral("&random=") + QString::fromLatin1(QUrl::toPercentEncoding(second));
    check(CallUpLink::parse(link, &num, &random));
    check(QUrl::fromPercentEncoding(num.toUtf8()) == first);
    check(QUrl::fromPercentEncoding(random.toUtf8()) == second);
    return 0;
}
