#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One entry of the engine's list of the user's meetings.
struct MeetSdkConfInfo
{
    int confState = 0;
    QString confId;
};

Q_DECLARE_METATYPE(MeetSdkConfInfo)
Q_DECLARE_METATYPE(QList<MeetSdkConfInfo>)
