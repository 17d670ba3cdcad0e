#pragma once

#include <QJsonObject>
#include <QString>

// One cloud-record file of a meeting detail ("records"). Every key is read, present or not.
struct RecordFileRecord
{
    RecordFileRecord() = default;
    explicit RecordFileRecord(const QJsonObject& json);

    int index = 0;
    QString fileName;
    qint64 beginTime = 0;
    qint64 endTime = 0;
    qint64 duration = 0;
    qint64 fileSize = 0; // may exceed 32 bits
    QString playUrl;
};
