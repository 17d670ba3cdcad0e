#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// One recording of the recording-list answer ("data"). Every key is read, present or not: a missing key
// or a value of another type gives an empty text, 0 or false.
struct RecordListItem
{
    QString confUUID;      // the recorded meeting; path of the video-file request, and the links' meeting
    QString confID;        // meeting number
    int rcdTime = 0;
    int rcdSize = 0;
    QString subject;
    QString startTime;     // as sent; the list groups by its day read as "yyyy-MM-dd hh:mm"
    QString scheduserName; // organiser
    QStringList urls;      // "url"
    int urlCount = 0;      // elements of "url"
    bool isDecodeFinish = false; // the files are ready; only then can the recording be opened
    QString linkType;      // "PORTAL": opened on the web portal at once

    static RecordListItem fromJson(const QJsonObject& json);
    bool isPortalLink() const { return linkType == QLatin1String("PORTAL"); }
};
