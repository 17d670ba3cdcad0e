#pragma once

#include <QJsonObject>
#include <QString>

// One video file of a recording, an element of the video-file answer's "records". Every key is read,
// present or not: a missing key or a value of another type gives an empty text or 0.
struct VideoFileRecord
{
    int beginTime = 0;
    int endTime = 0;
    int duration = 0; // seconds
    int fileSize = 0;
    QString playUrl;
    QString fileName;
    int index = 0;    // the file's place in the recording: "index" of the AI video link

    static VideoFileRecord fromJson(const QJsonObject& json);
};
