#pragma once

#include "Meet/MeetingDetailReply.h"
#include "Tools/widgets/RollWidget.h"

#include <QSharedPointer>

class QLabel;

// The detail panel of a coming or running meeting at the right edge of the agenda. For now it shows the
// meeting's subject, state, start, creator and number; sharing, joining and the participant list arrive
// with the meeting's detail page.
class DetailBegain : public RollWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 426;

    explicit DetailBegain(QWidget* parent = nullptr);

    // Fills the panel from a detail answer and shows it. The panel shares the reply with whoever else
    // still reads it (the invitation panel), so a replaced reply lives as long as one of them holds it.
    void setData(QSharedPointer<MeetingDetailReply> reply);

    QString meetingId() const { return m_reply ? m_reply->meeting.conferenceId : QString(); }
    QSharedPointer<MeetingDetailReply> reply() const { return m_reply; }

private:
    QSharedPointer<MeetingDetailReply> m_reply;
    QLabel* m_summary = nullptr;
};
