#include "Settings/CheckUpdates.h"

#include "platform/bridge/StandInCalls.h"

void CheckUpdates::check(const QJsonObject& answer, bool fromSession)
{
    // The update dialog and the package download arrive with the settings area.
    StandInCalls::record(QStringLiteral("CheckUpdates::check(%1,%2)")
                             .arg(answer.value(QStringLiteral("version")).toString())
                             .arg(fromSession ? 1 : 0));
}

// The request and its dialogs arrive with the settings area; until then the call is recorded.
void CheckUpdates::checkApp(bool reportFailures)
{
    StandInCalls::record(QStringLiteral("CheckUpdates::checkApp(%1)").arg(reportFailures ? 1 : 0));
}
