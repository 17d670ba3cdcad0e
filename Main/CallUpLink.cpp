/*
 * Recognises a call-up link by its prefix and reads two query items from it. Other text leaves the
 * outputs untouched, and either output pointer may be null.
 */
#include "Main/CallUpLink.h"

#include <QUrl>
#include <QUrlQuery>

QString CallUpLink::prefix() { return QStringLiteral("qvm://com.brevik.qvm/app/callup"); }

bool CallUpLink::parse(const QString& text, QString* num, QString* random)
{
    if (!text.startsWith(prefix(), Qt::CaseSensitive))
        return false;
    const QUrlQuery query(QUrl(text, QUrl::TolerantMode));
    if (num)
        *num = query.queryItemValue(QStringLiteral("num"));
    if (random)
        *random = query.queryItemValue(QStringLiteral("random"));
    return true;
}
