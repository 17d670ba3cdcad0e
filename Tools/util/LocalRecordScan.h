#pragma once

#include "Tools/util/DbSource.h"

#include <QList>
#include <QString>

// Finds the local recordings that the meeting engine wrote for one meeting: the ".mp4" files (and the
// ".tmp" files still being written, listed under their final ".mp4" name) in the save folder's
// sub-folders whose names end with the meeting id.
class LocalRecordScan
{
public:
    // True when the folder name ends with the id and the character before the id, if any, is not a
    // digit. An empty id matches nothing.
    static bool folderMatches(const QString& folderName, const QString& meetingId);
    static QList<LocalRecordRow> find(const QString& saveFolder, const QString& meetingId, const QString& confUuid);
};
