#include "CheckUpdates.h"

#include "platform/bridge/StandInCalls.h"

void CheckUpdates::check(const QJsonObject& answer, bool fromSession)
{
    // The update dialog and the package download arrive with the settings area.
    StandInCalls::record(QStringLiteral("CheckUpdates::check(%1,%2)")
                             .arg(answer.value(QStringLiteral("version")).toString())
                             .arg(fromSession ? 1 : 0));
}
