#include "Meet/DetailEnd.h"

#include "platform/bridge/StandInCalls.h"

#include <QLabel>

DetailEnd::DetailEnd(QWidget* parent) : RollWidget(parent)
{
    setObjectName(QStringLiteral("DetailEnd"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("label_summary"));
    // Plain text: subject and number come from the service.
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentWidget(m_summary, true, false);
    setBottomVisible(false);
}

void DetailEnd::setData(const MeetingDetailReply& reply, const QString& confUUID)
{
    StandInCalls::record(QStringLiteral("DetailEnd::setData(%1)").arg(confUUID));
    m_reply = reply;
    m_confUuid = confUUID;
    setTitle(reply.meeting.subject, 18, 500, QStringLiteral("#1D2341"));
    m_summary->setText(QStringLiteral("%1\n%2 - %3").arg(reply.meeting.conferenceId, reply.meeting.startTime,
                                                      reply.meeting.endTime));
    show();
    raise();
}
