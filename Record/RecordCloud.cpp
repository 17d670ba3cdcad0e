#include "Record/RecordCloud.h"

#include "platform/bridge/StandInCalls.h"

RecordCloud::RecordCloud(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RecordCloud"));
}

void RecordCloud::refresh(bool quiet)
{
    StandInCalls::record(QStringLiteral("RecordCloud::refresh(%1)").arg(quiet ? QStringLiteral("true") : QStringLiteral("false")));
}
