/*
 * Formats a timestamp through the C locale, answering an invalid one with a fixed text before the
 * pattern is looked at.
 */
#include "QsLog/CDateTime.h"

#include <QLocale>

CDateTime CDateTime::currentDateTime() { return CDateTime(QDateTime::currentDateTime()); }

QString CDateTime::toString(const QString& pattern) const
{
    if (!isValid())
        return QStringLiteral("Invalid DateTime");
    return QLocale::c().toString(static_cast<const QDateTime&>(*this), pattern);
}
