#include "Video/InvitationFields.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

enum class LineKind { None, Topic, StartTime, Number, Password, Link };

struct Label
{
    LineKind kind;
    const char* chinese; // UTF-8
    const char* english;
};

// Tested in this order; the first label that starts the line decides.
const Label kLabels[] = {
    {LineKind::Topic, "会议主题", "Topics"},
    {LineKind::StartTime, "会议时间", "StartTime"},
    {LineKind::Number, "Tessaly", "Tessaly"},
    {LineKind::Password, "会议密码", "Password"},
    {LineKind::Link, "参会链接", "Participant Link"},
};

const char* const kSeminarMarks[] = {"会议密码（嘉宾）", "会议密码（观众）", "Password(Guest)", "Password(Audience)"};

LineKind kindOf(const QString& line)
{
    for (const Label& l : kLabels) {
        if (line.startsWith(QString::fromUtf8(l.chinese)) || line.startsWith(QString::fromUtf8(l.english)))
            return l.kind;
    }
    return LineKind::None;
}

bool isSeminarLine(const QString& line)
{
    for (const char* mark : kSeminarMarks) {
        if (line.contains(QString::fromUtf8(mark)))
            return true;
    }
    return false;
}

// ASCII digits only: other scripts' digits would reach the service and the join as they are.
bool isAsciiDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString withoutBlanks(QString text) { return text.remove(QLatin1Char(' ')); }

// The origin as a whole: "https://h:1" must not take "https://h:10/…" or "https://h:1.evil/…".
bool startsWithOrigin(const QString& value, const QString& origin)
{
    if (origin.isEmpty() || !value.startsWith(origin))
        return false;
    if (value.size() == origin.size())
        return true;
    const QChar next = value.at(origin.size());
    return next == QLatin1Char('/') || next == QLatin1Char('?') || next == QLatin1Char('#');
}

// A participant link of the service: its number (when none is known yet) and its random value.
bool readLink(const QString& value, const QString& origin, InvitationFields* f)
{
    const QUrl url(value, QUrl::TolerantMode);
    if (!url.isValid() || !startsWithOrigin(value, origin))
        return false;
    // The digits right after "/share/", as a whole path segment: an origin with a path of its own
    // ("https://h/app/share/77") must still give "77".
    static const QRegularExpression sharePath(QStringLiteral("/share/([0-9]+)(?=/|$)"));
    const QRegularExpressionMatch m = sharePath.match(url.path(QUrl::FullyDecoded));
    if (m.hasMatch() && !f->meetingNumber)
        f->meetingNumber = m.captured(1);
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("random")))
        f->random = query.queryItemValue(QStringLiteral("random"));
    return true;
}

// The three share-link patterns of one origin, built once per origin and thread.
struct SharePatterns
{
    QString origin;
    QRegularExpression patterns[3];

    static const SharePatterns& of(const QString& origin)
    {
        thread_local SharePatterns cached;
        if (cached.origin != origin || cached.patterns[0].pattern().isEmpty()) {
            const QString o = QRegularExpression::escape(origin);
            const QString value = QStringLiteral("([^&\\s\"']*)");
            cached.origin = origin;
            cached.patterns[0] = QRegularExpression(o + QStringLiteral("/share/([0-9]+)[^\"\\s]*?random=") + value);
            cached.patterns[1] = QRegularExpression(o + QStringLiteral("/share/([0-9]+)[^\"\\s]*?RANDOM=") + value,
                                                    QRegularExpression::CaseInsensitiveOption);
            cached.patterns[2] = QRegularExpression(o + QStringLiteral("/share/([0-9]+)\\?random=") + value);
        }
        return cached;
    }
};

// Share links anywhere in the text, with their random value. The run between the number and "random="
// stops at white space so that one link's number is never paired with a later link's random value.
void readShareLinks(const QString& text, const QString& origin, InvitationFields* f)
{
    if (origin.isEmpty())
        return;
    for (const QRegularExpression& p : SharePatterns::of(origin).patterns) {
        const QRegularExpressionMatch m = p.match(text);
        if (m.hasMatch()) {
            f->meetingNumber = m.captured(1);
            f->random = m.captured(2);
            return;
        }
    }
}

} // namespace

InvitationFields InvitationFields::fromText(const QString& input, const QString& origin, int* lineCount)
{
    InvitationFields f;
    QString text = input;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lineCount)
        *lineCount = lines.size();

    bool recognised = false;
    for (const QString& line : lines) {
        QStringList parts = line.split(QStringLiteral("："));
        if (parts.size() == 1)
            parts = line.split(QLatin1Char(':'));
        if (parts.size() == 3) // a link split at its "://"
            parts = QStringList{parts.at(0), parts.at(1) + QLatin1Char(':') + parts.at(2)};
        if (parts.size() != 2)
            continue;
        const QString value = parts.at(1).trimmed();
        switch (kindOf(line)) {
        case LineKind::Topic:
        case LineKind::StartTime:
            recognised = true;
            break;
        case LineKind::Number: {
            const QString number = withoutBlanks(value);
            if (isAsciiDigits(number))
                f.meetingNumber = number;
            recognised = true;
            break;
        }
        case LineKind::Password:
            f.seminar = isSeminarLine(line);
            f.password = value;
            recognised = true;
            break;
        case LineKind::Link:
            if (readLink(value, origin, &f))
                recognised = true;
            break;
        case LineKind::None:
            break;
        }
    }

    if (!recognised) {
        const QString first = lines.first();
        if (!readLink(first, origin, &f)) {
            const QString bare = withoutBlanks(first.trimmed());
            if (isAsciiDigits(bare))
                f.meetingNumber = bare;
        }
    }

    readShareLinks(text, origin, &f);
    return f;
}

std::optional<QString> InvitationFields::joinSecret() const
{
    if (random && !random->isEmpty())
        return random;
    return password;
}
