/*
 * Builds the regular expressions for a proxy's host and port and wraps them in validators for
 * input fields. The host pattern is assembled from smaller pieces, one alternative per address
 * form.
 */
#include "Settings/ProxyInputRules.h"

#include <QRegExp>
#include <QRegExpValidator>

namespace {
// Matches 0 to 255, leading zeros included: 249 fits the second branch, 007 the third, and 256
// none.
const QString kByte = QStringLiteral("(25[0-5]|2[0-4]\\d|[01]?\\d\\d?)");
const QString kProxyInputRulesGroup = QStringLiteral("[\\da-fA-F]{1,4}");
} // namespace

QString ProxyInputRules::portPattern()
{
    // Port 0 is no port: a proxy stored with it could never be shown or switched off again.
    return QStringLiteral("^([1-9]\\d{0,3}|[1-5]\\d{4}|6[0-4]\\d{3}|65[0-4]\\d{2}|655[0-2]\\d|6553[0-5])$");
}

QString ProxyInputRules::hostPattern()
{
    // Both markers are filled by the one arg() call, giving three bytes with dots and a fourth
    // without.
    const QString v4tail = QStringLiteral("(%1\\.){3}%1").arg(kByte);
    const QString ipv4 = QStringLiteral("^%1$").arg(v4tail);
    // Each alternative fixes how many groups stand before the "::" and limits those after it, with
    // at most six written in all; an IPv4 tail counts as two. For 2001:db8::1 the {2} form takes
    // "2001:" and "db8:", then ":1".
    const QStringList v6 = {
        QStringLiteral("^(%1:){6}%2$").arg(kProxyInputRulesGroup, v4tail),
        QStringLiteral("^::(%1:){0,4}%2$").arg(kProxyInputRulesGroup, v4tail),
        QStringLiteral("^(%1:):(%1:){0,3}%2$").arg(kProxyInputRulesGroup, v4tail),
        QStringLiteral("^(%1:){2}:(%1:){0,2}%2$").arg(kProxyInputRulesGroup, v4tail),
        QStringLiteral("^(%1:){3}:(%1:){0,1}%2$").arg(kProxyInputRulesGroup, v4tail),
        QStringLiteral("^(%1:){4}:%2$").arg(kProxyInputRulesGroup, v4tail),
        QStringLiteral("^(%1:){7}%1$").arg(kProxyInputRulesGroup),
        QStringLiteral("^:((:%1){1,6}|:)$").arg(kProxyInputRulesGroup),
        QStringLiteral("^%1:((:%1){1,5}|:)$").arg(kProxyInputRulesGroup),
        QStringLiteral("^(%1:){2}((:%1){1,4}|:)$").arg(kProxyInputRulesGroup),
        QStringLiteral("^(%1:){3}((:%1){1,3}|:)$").arg(kProxyInputRulesGroup),
        QStringLiteral("^(%1:){4}((:%1){1,2}|:)$").arg(kProxyInputRulesGroup),
        QStringLiteral("^(%1:){5}:(%1)?$").arg(kProxyInputRulesGroup),
        QStringLiteral("^(%1:){6}:$").arg(kProxyInputRulesGroup),
    };
    const QString domain = QStringLiteral("^([0-9A-Za-z\\-_\\.]+)\\.([0-9a-z]+\\.[a-z]{2,3}(\\.[a-z]{2})?)$");
    // The bar binds more loosely than the anchors, so every alternative carries its own ^ and $.
    return QStringLiteral("%1|%2|%3").arg(ipv4, v6.join(QLatin1Char('|')), domain);
}

QValidator* ProxyInputRules::portValidator(QObject* parent)
{
    return new QRegExpValidator(QRegExp(portPattern(), Qt::CaseSensitive), parent);
}

QValidator* ProxyInputRules::hostValidator(QObject* parent)
{
    // The parent owns the validator. An unfinished text such as "192.168." is only intermediate,
    // so being typed does not make it a complete host.
    return new QRegExpValidator(QRegExp(hostPattern(), Qt::CaseSensitive), parent);
}
