/*
 * Turns a switch into settings text and back; empty or unknown text counts as on.
 */
#include "Settings/StoredSwitch.h"

bool StoredSwitch::isOn(const QString& stored)
{
    return stored != QLatin1String("0") && stored.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QString StoredSwitch::text(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
