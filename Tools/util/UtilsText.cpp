#include "Tools/util/Utils.h"

#include "ConfigFile.h"
#include "InstallationSettings.h"
#include "Tools/session/SessionContext.h"
#include "Tools/util/AppResources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QWidget>

namespace {

QString elide(const QFontMetrics& metrics, const QString& text, int width, bool trim)
{
    QString shown = trim ? text.trimmed() : text;
    const bool severalLines = text.contains(QLatin1Char('\n'));
    if (severalLines)
        shown = Utils::firstLine(shown);
    QString result = metrics.elidedText(shown, Qt::ElideRight, width);
    // A cut-off second line must still show that more follows.
    if (severalLines && !result.endsWith(QLatin1String("...")))
        result += QStringLiteral("...");
    return result;
}

bool languageIsEnglishUs()
{
    return ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US");
}

// Length of the character starting at `i`: 2 for a surrogate pair, else 1.
int charLength(const QString& text, int i)
{
    return (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

const QJsonObject& errorTable()
{
    static const QJsonObject table = [] {
        initAppResources();
        QFile file(QStringLiteral(":/res/error.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return table;
}

} // namespace

QString Utils::firstLine(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

QString Utils::elideText(const QString& text, int width)
{
    return elide(QFontMetrics(QApplication::font()), text, width, true);
}

QString Utils::elideTextUntrimmed(const QString& text, int width)
{
    return elide(QFontMetrics(QApplication::font()), text, width, false);
}

QString Utils::elideTextForWidget(const QWidget* widget, const QString& text, int width)
{
    return elide(widget ? widget->fontMetrics() : QFontMetrics(QApplication::font()), text, width, true);
}

QString Utils::elideTextUntrimmedForWidget(const QWidget* widget, const QString& text, int width)
{
    return elide(widget ? widget->fontMetrics() : QFontMetrics(QApplication::font()), text, width, false);
}

QString Utils::wrapText(const QString& text, int width)
{
    const QFontMetrics metrics(QApplication::font());
    QString result;
    QString rest = text;
    for (;;) {
        const QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
        if (elided.size() == rest.size())
            return result + rest;
        QString head = elided.left(elided.size() - 1);
        QString tail = rest.mid(head.size());
        const int lineBreak = head.indexOf(QLatin1Char('\n'));
        if (lineBreak >= 0) {
            tail = head.mid(lineBreak + 1) + tail;
            head = head.left(lineBreak);
        } else if (head.isEmpty()) {
            // Narrower than one character: still put one on each line.
            const int n = charLength(rest, 0);
            head = rest.left(n);
            tail = rest.mid(n);
        }
        result += head + QLatin1Char('\n');
        rest = tail;
    }
}

QString Utils::formatMeetingNumber(const QString& number)
{
    const int n = number.size();
    QList<int> groups;
    if (n == 10) {
        groups = {3, 3, 4};
    } else if (n == 11) {
        groups = {3, 4, 4};
    } else {
        const int size = n <= 9 ? 3 : 4;
        for (int left = n; left > 0; left -= size)
            groups.append(qMin(size, left));
    }
    QStringList parts;
    int at = 0;
    for (int size : groups) {
        parts.append(number.mid(at, size));
        at += size;
    }
    return parts.join(QLatin1Char(' '));
}

QString Utils::stripSpaces(const QString& text)
{
    QString result = text;
    return result.remove(QLatin1Char(' '));
}

QString Utils::meetingIdFromLink(const QString& link)
{
    static const QRegularExpression pattern(QStringLiteral("j/(\\d+)"));
    const QRegularExpressionMatch match = pattern.match(link);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString Utils::maskText(const QString& text)
{
    const int n = text.size();
    if (n <= 6)
        return text;
    // Keep 3 leading and up to 4 trailing characters, but always hide at least one in the middle.
    const int tail = qMin(4, n - 4);
    return text.left(3) + QStringLiteral("****") + text.right(tail);
}

QString Utils::maskEmail(const QString& email)
{
    const QStringList parts = email.split(QLatin1Char('@'));
    if (parts.size() != 2)
        return email;
    const QString& local = parts.at(0);
    const QString shown = local.size() > 3 ? local.left(3) : QString();
    return shown + QStringLiteral("***@") + parts.at(1);
}

bool Utils::isDigitsOnly(const QString& text, int maxLength)
{
    if (text.isEmpty())
        return true;
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(text).hasMatch() && text.size() <= maxLength;
}

bool Utils::isMobileNumber(const QString& text, bool strict)
{
    if (!strict) {
        const QString exempt = InstallationSettings::instance()->value(QStringLiteral("test/exempt_mobile"));
        if (!exempt.isEmpty() && text == exempt)
            return true;
    }
    static const QRegularExpression mobile(QStringLiteral(
        "^(?:134[0-8]\\d{7}|(?:13[5-9]|15[0-27-9]|178|18[2-47-8]|19[5-8])\\d{8}|"
        "(?:133|153|173|177|180|181|189|190|191|193|199)\\d{8}|(?:13[0-2]|15[56]|166|17[56]|18[56]|196)\\d{8}|"
        "192\\d{8})$"));
    return mobile.match(text).hasMatch();
}

QString Utils::randomSixDigits() { return randomDigits(6); }

QString Utils::randomDigits(int count)
{
    // These become meeting passwords: every digit from the system's secure generator.
    QString digits;
    digits.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i)
        digits.append(QChar(QLatin1Char('0').unicode() + QRandomGenerator::system()->bounded(10)));
    return digits;
}

QString Utils::defaultMeetingSubject(const QString& userName, bool booked)
{
    const QString language = ConfigFile::instance()->value(QStringLiteral("CN"));
    const bool chinese = language.isEmpty() || language == QLatin1String("CN");
    QString suffix;
    int longestName = 0;
    if (!chinese) {
        suffix = QStringLiteral(" Meeting");
        longestName = 12;
    } else if (booked) {
        suffix = QStringLiteral("发起的会议");
        longestName = 15;
    } else {
        suffix = QStringLiteral("发起的快速会议");
        longestName = 13;
    }
    if (userName.size() + suffix.size() > 20)
        return userName.left(longestName) + suffix;
    return userName + suffix;
}

QString Utils::weekdayName(const QDate& date)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("Utils", "星期一"), QT_TRANSLATE_NOOP("Utils", "星期二"), QT_TRANSLATE_NOOP("Utils", "星期三"),
        QT_TRANSLATE_NOOP("Utils", "星期四"), QT_TRANSLATE_NOOP("Utils", "星期五"), QT_TRANSLATE_NOOP("Utils", "星期六"),
        QT_TRANSLATE_NOOP("Utils", "星期日")};
    if (!date.isValid())
        return QString();
    return QCoreApplication::translate("Utils", names[date.dayOfWeek() - 1]);
}

QString Utils::weekdayNameByLanguage(const QDate& date, bool english)
{
    static const char* const names[2][8] = {
        {"", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
        {"", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"},
    };
    const int day = date.isValid() ? date.dayOfWeek() : 0;
    return QString::fromUtf8(names[english ? 0 : 1][day]);
}

QString Utils::clientVersion()
{
    const QString version = SessionContext::current()->serviceClientVersion();
    return version.isEmpty() ? QStringLiteral(TESSALY_CLIENT_VERSION) : version;
}

bool Utils::isFourPartVersion()
{
    return clientVersion().split(QLatin1Char('.')).size() == 4;
}

QString Utils::errorText(int code)
{
    const QString entry = errorTable().value(QString::number(code)).toString();
    const int colon = entry.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    return languageIsEnglishUs() ? entry.left(colon) : entry.mid(colon + 1);
}

QString Utils::truncateToUtf8Budget(const QString& text, int byteBudget)
{
    // Walk back from the end by whole characters, with their real UTF-8 sizes.
    int size = text.toUtf8().size();
    int end = text.size();
    while (size > byteBudget && end > 0) {
        int start = end - 1;
        if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
            --start;
        size -= text.midRef(start, end - start).toUtf8().size();
        end = start;
    }
    return text.left(end);
}

QString Utils::splitByUtf8Budget(const QString& text, int byteBudget)
{
    QStringList lines;
    QString rest = text;
    while (rest.toUtf8().size() > byteBudget) {
        QString line = truncateToUtf8Budget(rest, byteBudget);
        if (line.isEmpty())
            line = rest.left(charLength(rest, 0)); // budget below one character: one per line
        lines.append(line);
        rest = rest.mid(line.size());
    }
    if (!rest.isEmpty() || lines.isEmpty())
        lines.append(rest);
    return lines.join(QLatin1Char('\n'));
}
