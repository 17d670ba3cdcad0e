#include "Meet/DetailBegain.h"

#include "Tools/util/Utils.h"

#include <QLabel>

DetailBegain::DetailBegain(QWidget* parent) : RollWidget(parent)
{
    setObjectName(QStringLiteral("DetailBegain"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("label_summary"));
    // Plain text: subject, names and number come from the service.
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summary->setStyleSheet(QStringLiteral("font-size:14px;color:#1D2341;line-height:22px;"));
    m_summary->setContentsMargins(24, 16, 24, 0);
    setContentWidget(m_summary, true, false);
    setBottomVisible(false);
    if (auto* title = findChild<QLabel*>(QStringLiteral("label_title")))
        title->setTextFormat(Qt::PlainText);
}

void DetailBegain::setData(QSharedPointer<MeetingDetailReply> reply)
{
    if (!reply)
        return;
    m_reply = reply;
    const MeetingDetailRecord& m = reply->meeting;
    setTitle(m.subject, 18, 500, QStringLiteral("#1D2341"));
    const QString state = m.conferenceState == QLatin1String("Created") ? tr("进行中") : tr("待开始");
    const QString number = m.vmrFlag == 1 ? m.vmrConferenceId : m.conferenceId;
    m_summary->setText(QStringLiteral("%1\n%2\n%3%4\n%5%6")
                           .arg(state, m.startTime, tr("创建人："), m.creatorName, tr("会议号："),
                                Utils::formatMeetingNumber(number)));
    show();
    raise();
}
