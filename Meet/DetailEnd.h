#pragma once

#include "Meet/MeetingDetailReply.h"
#include "Tools/widgets/RollWidget.h"

class QLabel;

// The detail panel of an ended meeting at the right edge of the page that opens it. For now it shows the
// meeting's subject, number and times; recordings, minutes and booking again arrive with the
// meeting-lists area.
class DetailEnd : public RollWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 375;

    explicit DetailEnd(QWidget* parent = nullptr);

    // Fills the panel from a detail answer asked for with `confUUID` and shows it.
    void setData(const MeetingDetailReply& reply, const QString& confUUID);

    QString meetingId() const { return m_reply.meeting.meetingId; }
    QString confUuid() const { return m_confUuid; }
    const MeetingDetailReply& reply() const { return m_reply; }

signals:
    // A routing request for the meeting home page (book again and the like).
    void notify_tab_meetting_signal(QString type, QString a2, QString a3);

private:
    MeetingDetailReply m_reply;
    QString m_confUuid;
    QLabel* m_summary = nullptr;
};
