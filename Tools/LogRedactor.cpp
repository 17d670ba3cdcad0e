/*
 * Masks secret values in text before it is logged, leaving the rest as it was. JSON is scanned as
 * text instead of being parsed, so cut-off or malformed bodies are handled too; queries, URLs and
 * headers are split at their separators. All forms ask isSecretName about the name and replace
 * just the value. The name "code" is treated apart, in JSON and queries only.
 */
#include "LogRedactor.h"

#include <QSet>
#include <QUrl>

namespace {
const QString kMask = QStringLiteral("******");

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

int skipSpaces(const QString& text, int pos)
{
    while (pos < text.size() && isSpace(text.at(pos)))
        ++pos;
    return pos;
}

// End (one past the closing quote) of the string starting at `pos` (a quote); the text's end when open.
int stringEnd(const QString& text, int pos)
{
    // A backslash skips the character after it, so an escaped quote does not end the string.
    for (int i = pos + 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\'))
            ++i;
        else if (text.at(i) == QLatin1Char('"'))
            return i + 1;
    }
    return text.size();
}

// End of the JSON value starting at `pos`: a string, a bracketed object or array, or a bare literal.
int valueEnd(const QString& text, int pos)
{
    if (pos >= text.size())
        return pos;
    const QChar first = text.at(pos);
    if (first == QLatin1Char('"'))
        return stringEnd(text, pos);
    if (first == QLatin1Char('{') || first == QLatin1Char('[')) {
        int depth = 0;
        for (int i = pos; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('"')) {
                // Jumps over the string, so brackets inside it do not change the depth; the loop's
                // own step makes up for the one taken off.
                i = stringEnd(text, i) - 1;
            } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
                if (--depth == 0)
                    return i + 1;
            }
        }
        return text.size();
    }
    int i = pos;
    while (i < text.size() && !isSpace(text.at(i)) && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('}')
           && text.at(i) != QLatin1Char(']'))
        ++i;
    return i;
}

// Kept out of isSecretName because a "code" can be a plain status number as well as a secret.
bool isCodeName(const QString& name) { return name.compare(QLatin1String("code"), Qt::CaseInsensitive) == 0; }
}  // namespace

QString LogRedactor::mask() { return kMask; }

bool LogRedactor::isSecretName(const QString& name)
{
    // Names matched whole; the endings and fragments below catch compounds such as "accessToken"
    // or "oldPassword", while "tokenCount" stays readable.
    static const QSet<QString> exact = {
        QStringLiteral("token"),     QStringLiteral("tokenx"),      QStringLiteral("usersig"),
        QStringLiteral("imusersig"), QStringLiteral("nonce"),       QStringLiteral("smscode"),
        QStringLiteral("validatecode"), QStringLiteral("verifycode"), QStringLiteral("verificationcode"),
        QStringLiteral("authorization"),
    };
    const QString lower = name.trimmed().toLower();
    if (lower.isEmpty())
        return false;
    return exact.contains(lower) || lower.endsWith(QLatin1String("token")) || lower.contains(QLatin1String("password"))
        || lower.contains(QLatin1String("passwd")) || lower.contains(QLatin1String("pwd"));
}

QString LogRedactor::redactJson(const QByteArray& utf8) { return redactJson(QString::fromUtf8(utf8)); }

QString LogRedactor::redactJson(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Everything before this index is already in the output. Text is copied only when a value is
    // masked and once at the end, which keeps the original spacing.
    int copied = 0;
    int pos = 0;
    while (pos < text.size()) {
        if (text.at(pos) != QLatin1Char('"')) {
            ++pos;
            continue;
        }
        const int end = stringEnd(text, pos);
        const int colon = skipSpaces(text, end);
        // An unclosed string ends at the text's end, so it stops here and the name below is sure
        // to have both quotes.
        if (colon >= text.size() || text.at(colon) != QLatin1Char(':')) {
            pos = end;   // a string value, not a member name
            continue;
        }
        const QString name = text.mid(pos + 1, end - pos - 2);
        const int valueStart = skipSpaces(text, colon + 1);
        const int valueStop = valueEnd(text, valueStart);
        const QString value = text.mid(valueStart, valueStop - valueStart);
        // These values reveal only whether something was there, so they stay readable under a
        // secret name.
        const bool literal = value == QLatin1String("true") || value == QLatin1String("false")
            || value == QLatin1String("null") || value.isEmpty();
        // A "code" is masked only when quoted: "code":"1234" becomes "code":"******", while
        // "code":200 is kept. Other secret names lose numbers, objects and arrays as well, each
        // replaced as a whole.
        const bool secret = isCodeName(name) ? value.startsWith(QLatin1Char('"')) : isSecretName(name) && !literal;
        if (secret) {
            out += text.midRef(copied, valueStart - copied);
            out += QLatin1Char('"') + kMask + QLatin1Char('"');
            copied = valueStop;
            pos = valueStop;
        } else {
            pos = valueStart;   // an object or array value is scanned for members of its own
        }
    }
    out += text.midRef(copied);
    return out;
}

QString LogRedactor::redactQuery(const QString& query)
{
    const bool marked = query.startsWith(QLatin1Char('?'));
    const QStringList items = (marked ? query.mid(1) : query).split(QLatin1Char('&'));
    QStringList result;
    for (const QString& item : items) {
        const int equals = item.indexOf(QLatin1Char('='));
        const QString rawName = equals < 0 ? item : item.left(equals);
        // The name is decoded for the test only, with "+" as a space, which fromPercentEncoding
        // does not do itself. The raw name is written back: "access%5Ftoken=x" becomes
        // "access%5Ftoken=******".
        const QString name = QUrl::fromPercentEncoding(QString(rawName).replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
        if (equals >= 0 && (isSecretName(name) || isCodeName(name)))
            result << rawName + QLatin1Char('=') + kMask;
        else
            result << item;
    }
    return (marked ? QStringLiteral("?") : QString()) + result.join(QLatin1Char('&'));
}

QString LogRedactor::redactUrl(const QString& url)
{
    const int mark = url.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return url;
    // The fragment is cut off first so that it is not taken for part of the last value:
    // "/a?token=x#top" becomes "/a?token=******#top".
    const int hash = url.indexOf(QLatin1Char('#'), mark);
    const QString query = hash < 0 ? url.mid(mark + 1) : url.mid(mark + 1, hash - mark - 1);
    return url.left(mark + 1) + redactQuery(query) + (hash < 0 ? QString() : url.mid(hash));
}

QMap<QString, QString> LogRedactor::redactHeaders(const QMap<QString, QString>& headers)
{
    QMap<QString, QString> result = headers;
    for (auto it = result.begin(); it != result.end(); ++it) {
        // An empty value stays empty, so the log still shows that the header carried nothing.
        if (isSecretName(it.key()) && !it.value().isEmpty())
            it.value() = kMask;
    }
    return result;
}

QString LogRedactor::redactHeaderLine(const QString& line)
{
    // Split at the first colon, so colons in the value do no harm: "Authorization: Bearer x"
    // becomes "Authorization: ******".
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0 || !isSecretName(line.left(colon)))
        return line;
    return line.left(colon + 1) + QLatin1Char(' ') + kMask;
}
