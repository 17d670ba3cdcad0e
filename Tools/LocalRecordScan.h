#pragma once

#include "DbSource.h"

#include <QList>
#include <QString>

// Finds the local recordings that the meeting engine wrote for one meeting: the ".mp4" files (and the
// ".tmp" files still being written, listed under their final ".mp4" name) in the save folder's
// sub-folder named after the meeting id.
class LocalRecordScan
{
public:
    static QList<LocalRecordRow> find(const QString& saveFolder, const QString& meetingId, const QString& confUuid);
};
