#include "Tools/report/LogRedactor.h"

#include <QSet>
#include <QUrl>

namespace {
const QString kMask = QStringLiteral("******");
const QString kQuotedMask = QStringLiteral("\"******\"");

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

int skipSpaces(const QChar* s, int n, int pos)
{
    while (pos < n && isSpace(s[pos]))
        ++pos;
    return pos;
}

// End (one past the closing quote) of the string whose opening quote is at `pos`; the text's end when the
// string is left open.
int stringEnd(const QChar* s, int n, int pos, bool* closed = nullptr)
{
    for (int i = pos + 1; i < n; ++i) {
        if (s[i] == QLatin1Char('\\')) {
            ++i;
        } else if (s[i] == QLatin1Char('"')) {
            if (closed)
                *closed = true;
            return i + 1;
        }
    }
    if (closed)
        *closed = false;
    return n;
}

// End of the object or array starting at `pos`: brackets counted, strings skipped. One pass.
int containerEnd(const QChar* s, int n, int pos)
{
    int depth = 0;
    for (int i = pos; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            i = stringEnd(s, n, i) - 1;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (--depth == 0)
                return i + 1;
        }
    }
    return n;
}

// End of a bare value (number, literal) starting at `pos`.
int bareEnd(const QChar* s, int n, int pos)
{
    int i = pos;
    while (i < n && !isSpace(s[i]) && s[i] != QLatin1Char(',') && s[i] != QLatin1Char('}') && s[i] != QLatin1Char(']'))
        ++i;
    return i;
}

// End of the JSON value starting at `pos`.
int valueEnd(const QChar* s, int n, int pos)
{
    if (pos >= n)
        return pos;
    if (s[pos] == QLatin1Char('"'))
        return stringEnd(s, n, pos);
    if (s[pos] == QLatin1Char('{') || s[pos] == QLatin1Char('['))
        return containerEnd(s, n, pos);
    return bareEnd(s, n, pos);
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The text of the JSON string between `from` (inside the opening quote) and `to` (the closing quote or
// the text's end), escapes decoded. A broken escape stays as written.
QString decodeString(const QChar* s, int from, int to)
{
    QString out;
    out.reserve(to - from);
    for (int i = from; i < to; ++i) {
        const QChar c = s[i];
        if (c != QLatin1Char('\\') || i + 1 >= to) {
            out += c;
            continue;
        }
        const QChar e = s[++i];
        switch (e.unicode()) {
        case 'b': out += QChar(0x08); break;
        case 'f': out += QChar(0x0C); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'u': {
            int value = 0;
            bool ok = i + 4 < to;
            for (int k = 1; ok && k <= 4; ++k) {
                const int d = hexDigit(s[i + k]);
                ok = d >= 0;
                value = value * 16 + d;
            }
            if (ok) {
                out += QChar(ushort(value));  // surrogate halves pair up again in UTF-16
                i += 4;
            } else {
                out += QLatin1Char('\\');
                out += e;
            }
            break;
        }
        default: out += e; break;  // \" \\ \/ and anything else: the character itself
        }
    }
    return out;
}

// `text` as a JSON string, quotes included.
QString quoteString(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20) {
                out += QLatin1String("\\u00");
                out += QLatin1Char(hex[c.unicode() >> 4]);
                out += QLatin1Char(hex[c.unicode() & 0xF]);
            } else {
                out += c;
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

bool isCodeName(const QString& name) { return name.compare(QLatin1String("code"), Qt::CaseInsensitive) == 0; }

bool isLiteral(const QChar* s, int from, int to)
{
    const QStringView value(s + from, to - from);
    return value.isEmpty() || value == QLatin1String("true") || value == QLatin1String("false")
        || value == QLatin1String("null");
}

// A query, form or free-text name as it was meant: "+" is a space, %XX a byte of UTF-8.
QString decodeFormName(QStringView raw)
{
    if (!raw.contains(QLatin1Char('%')) && !raw.contains(QLatin1Char('+')))
        return raw.toString();
    QString text = raw.toString();
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

bool isSecretFormName(const QString& name) { return LogRedactor::isSecretName(name) || isCodeName(name); }

// Characters that end a name or a value in free text.
bool endsPairName(QChar c)
{
    switch (c.unicode()) {
    case '&': case '?': case '#': case ';': case ',': case '/': case ':': case '"': case '\'': case '<':
    case '>': case '(': case ')': case '{': case '}': case '[': case ']': case '=':
        return true;
    default:
        return isSpace(c);
    }
}

bool endsPairValue(QChar c)
{
    switch (c.unicode()) {
    case '&': case '#': case ';': case '"': case '\'': case '<': case '>':
        return true;
    default:
        return isSpace(c);
    }
}

// Copies the text through, swapping ranges for their redacted form; what is not swapped is copied in
// one piece at the end.
class Rewriter
{
public:
    explicit Rewriter(const QString& text) : m_text(text) {}

    void replace(int from, int to, const QString& with)
    {
        if (m_out.isNull())
            m_out.reserve(m_text.size());
        m_out.append(m_text.constData() + m_copied, from - m_copied);
        m_out += with;
        m_copied = to;
    }

    QString result()
    {
        if (m_copied == 0 && m_out.isNull())
            return m_text;
        m_out.append(m_text.constData() + m_copied, m_text.size() - m_copied);
        return m_out;
    }

private:
    const QString& m_text;
    QString m_out;
    int m_copied = 0;
};

QString redactJsonAt(const QString& text, int depth);

// The replacement of a string value that holds JSON or name=value pairs with secrets in it; a null text
// when it stays as it is. `from` and `to` are the string's content (inside the quotes).
QString redactedStringValue(const QChar* s, int from, int to, int depth)
{
    int first = from;
    while (first < to && (isSpace(s[first]) || s[first] == QLatin1Char('\\')))
        first = s[first] == QLatin1Char('\\') ? first + 2 : first + 1;   // escaped line breaks lead some
    const bool json = first < to && (s[first] == QLatin1Char('{') || s[first] == QLatin1Char('['));
    bool pairs = false;
    for (int i = from; !json && !pairs && i < to; ++i)
        pairs = s[i] == QLatin1Char('=');
    if (!json && !pairs)
        return QString();
    if (json && depth >= LogRedactor::MaxDepth)
        return kQuotedMask;
    const QString decoded = decodeString(s, from, to);
    const QString redacted = json ? redactJsonAt(decoded, depth + 1) : LogRedactor::redactPairs(decoded);
    return redacted == decoded ? QString() : quoteString(redacted);
}

// Whether the member `name`, whose value starts at `valueStart`, holds a secret: a code given as text, or
// a secret name's value unless it is a bare literal (true, false, null, a number).
bool isSecretMember(const QChar* s, int n, const QString& name, int valueStart)
{
    if (isCodeName(name))
        return valueStart < n && s[valueStart] == QLatin1Char('"');
    if (!LogRedactor::isSecretName(name))
        return false;
    const bool bare = valueStart >= n
        || (s[valueStart] != QLatin1Char('"') && s[valueStart] != QLatin1Char('{') && s[valueStart] != QLatin1Char('['));
    return !(bare && isLiteral(s, valueStart, bareEnd(s, n, valueStart)));
}

QString redactJsonAt(const QString& text, int depth)
{
    const QChar* s = text.constData();
    const int n = text.size();
    const int floor = depth;
    Rewriter out(text);
    int pos = 0;
    while (pos < n) {
        const QChar c = s[pos];
        if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            if (depth >= LogRedactor::MaxDepth) {
                // Too deep to show: the whole value goes, skipped in one pass.
                const int end = containerEnd(s, n, pos);
                out.replace(pos, end, kQuotedMask);
                pos = end;
                continue;
            }
            ++depth;
            ++pos;
            continue;
        }
        if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (depth > floor)
                --depth;
            ++pos;
            continue;
        }
        if (c != QLatin1Char('"')) {
            ++pos;
            continue;
        }
        bool closed = false;
        const int end = stringEnd(s, n, pos, &closed);
        const int contentEnd = closed ? end - 1 : end;
        const int colon = skipSpaces(s, n, end);
        if (colon >= n || s[colon] != QLatin1Char(':')) {
            // A string value (of a member or in an array).
            const QString replacement = redactedStringValue(s, pos + 1, contentEnd, depth);
            if (!replacement.isNull())
                out.replace(pos, end, replacement);
            pos = end;
            continue;
        }
        const QString name = decodeString(s, pos + 1, contentEnd);
        const int valueStart = skipSpaces(s, n, colon + 1);
        if (isSecretMember(s, n, name, valueStart)) {
            const int stop = valueEnd(s, n, valueStart);
            out.replace(valueStart, stop, kQuotedMask);
            pos = stop;
        } else {
            pos = valueStart;   // the value is read on: an object or array for members of its own
        }
    }
    return out.result();
}

// Headers that carry credentials under names of their own.
bool isSecretHeader(const QString& name)
{
    const QString lower = name.trimmed().toLower();
    return LogRedactor::isSecretName(name) || lower == QLatin1String("proxy-authorization")
        || lower == QLatin1String("cookie") || lower == QLatin1String("set-cookie");
}

bool looksLikeJson(const QString& text)
{
    const int first = skipSpaces(text.constData(), text.size(), 0);
    return first < text.size() && (text.at(first) == QLatin1Char('{') || text.at(first) == QLatin1Char('['));
}

// "a=1&b=2": at least one "=", nothing that free text or JSON would hold.
bool looksLikeForm(const QString& text)
{
    if (!text.contains(QLatin1Char('=')))
        return false;
    for (const QChar c : text) {
        if (isSpace(c) || c == QLatin1Char('"') || c == QLatin1Char('{') || c == QLatin1Char('<'))
            return false;
    }
    return true;
}
}  // namespace

QString LogRedactor::mask() { return kMask; }

bool LogRedactor::isSecretName(const QString& name)
{
    static const QSet<QString> exact = {
        QStringLiteral("token"),     QStringLiteral("tokenx"),      QStringLiteral("usersig"),
        QStringLiteral("imusersig"), QStringLiteral("nonce"),       QStringLiteral("smscode"),
        QStringLiteral("validatecode"), QStringLiteral("verifycode"), QStringLiteral("verificationcode"),
        QStringLiteral("authorization"), QStringLiteral("random"),
        QStringLiteral("serialid"), // proof that a bound mailbox was read
        QStringLiteral("qrcode"),   // a QR login's code: its status poll answers the login record
    };
    const QString lower = name.trimmed().toLower();
    if (lower.isEmpty())
        return false;
    return exact.contains(lower) || lower.endsWith(QLatin1String("token")) || lower.contains(QLatin1String("password"))
        || lower.contains(QLatin1String("passwd")) || lower.contains(QLatin1String("pwd"));
}

QString LogRedactor::redactBody(const QByteArray& utf8) { return redactBody(QString::fromUtf8(utf8)); }

QString LogRedactor::redactBody(const QString& text)
{
    if (looksLikeJson(text))
        return redactJson(text);
    if (looksLikeForm(text))
        return redactQuery(text);
    return redactPairs(redactJson(text));
}

QString LogRedactor::loggedBody(const QByteArray& utf8)
{
    if (utf8.size() <= MaxBodyBytes)
        return redactBody(utf8);
    // Back to the first byte of the character the cut falls into (continuation bytes are 10xxxxxx).
    int cut = MaxBodyBytes;
    for (int back = 0; back < 3 && (uchar(utf8.at(cut)) & 0xC0) == 0x80; ++back)
        --cut;
    return redactBody(QByteArray::fromRawData(utf8.constData(), cut))
        + QStringLiteral(" ...(%1 bytes in all)").arg(utf8.size());
}

QString LogRedactor::redactJson(const QByteArray& utf8) { return redactJson(QString::fromUtf8(utf8)); }

QString LogRedactor::redactJson(const QString& text) { return redactJsonAt(text, 0); }

QString LogRedactor::redactQuery(const QString& query)
{
    const bool marked = query.startsWith(QLatin1Char('?'));
    const QStringList items = (marked ? query.mid(1) : query).split(QLatin1Char('&'));
    QStringList result;
    for (const QString& item : items) {
        const int equals = item.indexOf(QLatin1Char('='));
        const QString rawName = equals < 0 ? item : item.left(equals);
        if (equals >= 0 && isSecretFormName(decodeFormName(rawName)))
            result << rawName + QLatin1Char('=') + kMask;
        else
            result << item;
    }
    return (marked ? QStringLiteral("?") : QString()) + result.join(QLatin1Char('&'));
}

QString LogRedactor::redactPairs(const QString& text)
{
    const QChar* s = text.constData();
    const int n = text.size();
    Rewriter out(text);
    int nameStart = 0;
    int pos = 0;
    while (pos < n) {
        const QChar c = s[pos];
        if (c == QLatin1Char('=')) {
            if (pos > nameStart && isSecretFormName(decodeFormName(QStringView(s + nameStart, pos - nameStart)))) {
                int stop = pos + 1;
                while (stop < n && !endsPairValue(s[stop]))
                    ++stop;
                out.replace(pos + 1, stop, kMask);
                pos = stop;
                nameStart = stop;
                continue;
            }
            nameStart = pos + 1;
        } else if (endsPairName(c)) {
            nameStart = pos + 1;
        }
        ++pos;
    }
    return out.result();
}

QString LogRedactor::redactUrl(const QString& url)
{
    QString head = url;
    QString fragment;
    const int hash = url.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        head = url.left(hash);
        fragment = QLatin1Char('#') + redactPairs(url.mid(hash + 1));
    }
    QString query;
    const int mark = head.indexOf(QLatin1Char('?'));
    if (mark >= 0) {
        query = QLatin1Char('?') + redactQuery(head.mid(mark + 1));
        head.truncate(mark);
    }
    // "scheme://user:password@host": the password goes.
    const int scheme = head.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const int authority = scheme + 3;
        int authorityEnd = head.indexOf(QLatin1Char('/'), authority);
        if (authorityEnd < 0)
            authorityEnd = head.size();
        const int at = head.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
        const int colon = at > authority ? head.indexOf(QLatin1Char(':'), authority) : -1;
        if (at > authority && colon >= 0 && colon < at)
            head.replace(colon + 1, at - colon - 1, kMask);
    }
    return head + query + fragment;
}

QMap<QString, QString> LogRedactor::redactHeaders(const QMap<QString, QString>& headers)
{
    QMap<QString, QString> result = headers;
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (isSecretHeader(it.key()) && !it.value().isEmpty())
            it.value() = kMask;
    }
    return result;
}

QString LogRedactor::redactHeaderLine(const QString& line)
{
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0 || !isSecretHeader(line.left(colon)))
        return line;
    return line.left(colon + 1) + QLatin1Char(' ') + kMask;
}
