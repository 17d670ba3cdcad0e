#pragma once

#include "Record/VideoFileRecord.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class RecordIVideoItem;
}

// The row of one video file of a recording: picture, file name and length. Besides its file it carries
// what opening it needs: the video-file answer's meeting id and link type, and the recording it belongs
// to (confUUID and number), so that a link built from it never names another recording.
class RecordIVideoItem : public QWidget
{
    Q_OBJECT
public:
    explicit RecordIVideoItem(const VideoFileRecord& file, QWidget* parent = nullptr);
    ~RecordIVideoItem() override;

    VideoFileRecord videoFile() const { return m_file; }
    void setMeetingId(const QString& id) { m_meetingId = id; }
    QString meetingId() const { return m_meetingId; }
    void setLinkType(const QString& type) { m_linkType = type; }
    QString linkType() const { return m_linkType; }
    void setRecording(const QString& confUUID, const QString& confID)
    {
        m_confUUID = confUUID;
        m_confID = confID;
    }
    QString confUUID() const { return m_confUUID; }
    QString confID() const { return m_confID; }

    // "mm:ss" below an hour, else "hh:mm:ss" with the hours going on past 24; "00:00" for a negative length.
    static QString formatDuration(int seconds);

private:
    std::unique_ptr<Ui::RecordIVideoItem> ui;
    VideoFileRecord m_file;
    QString m_meetingId;
    QString m_linkType;
    QString m_confUUID;
    QString m_confID;
};
