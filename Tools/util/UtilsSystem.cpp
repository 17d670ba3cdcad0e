#include "Tools/util/Utils.h"

#include "platform/os/ProcessorInfo.h"

namespace {
// A register as its signed 32-bit value widened to 64 bits and written unsigned: eight lower-case digits,
// or sixteen starting "ffffffff" when the top bit is set. Stored logins depend on exactly this form.
QString processorRegisterText(quint32 value)
{
    return QStringLiteral("%1").arg(quint64(qint64(qint32(value))), 8, 16, QLatin1Char('0'));
}
}  // namespace

QString Utils::processorId()
{
    const CpuidLeaf1 leaf = ProcessorInfo::leaf1();
    return processorRegisterText(leaf.edx) + processorRegisterText(leaf.eax);
}

QByteArray Utils::toUnpaddedBase64(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals);
}

QByteArray Utils::fromUnpaddedBase64(const QByteArray& text)
{
    QByteArray padded = text;
    while (padded.size() % 4 != 0)
        padded.append('=');
    return QByteArray::fromBase64(padded);
}
