/*
 * Turns a meeting list item into what an agenda row shows and does. fill writes the labels, using
 * setElided for the texts that may be too long; join picks a password by role and passes the
 * meeting on. For copying, copyInvitation calls invitationText, which fills a temporary record
 * through fillInvitation and has the text made from it.
 */
#include "Meet/AgendaRow.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Model/MeetingBean.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/util/DateTime.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

namespace {
const QString kTimePattern = QStringLiteral("yyyy-MM-dd HH:mm");

// A time that cannot be read becomes 0 in the invitation record instead of the InvalidTime marker.
qint64 secsOrZero(const QString& text, const QString& zone)
{
    const qint64 secs = DateTime::toUtcSecs(text, zone, kTimePattern);
    return secs == DateTime::InvalidTime ? 0 : secs;
}
} // namespace

QString AgendaRow::numberText(const MeetingListItem& item)
{
    // The personal room is tested first, so it wins over the source of the meeting. With vmrFlag 0
    // and another source, "123" becomes "123  |".
    QString shown = item.conferenceId;
    if (item.vmrFlag == 1)
        shown = item.vmrConferenceId;
    else if (item.meetingFrom == QLatin1String("MAXHUB"))
        shown.clear();
    return shown + QStringLiteral("  |");
}

void AgendaRow::setElided(QLabel* label, const QString& text, int width, const QString& tipPrefix)
{
    // The style sheet's font counts, so the label is polished before it is measured.
    label->ensurePolished();
    // Only the text is cut to the width; the prefix is added afterwards and takes extra room. A
    // creator name may fill its 120 px with the caption in front of it.
    const QString shown = Utils::elideTextForWidget(label, text, width);
    label->setTextFormat(Qt::PlainText);
    label->setText(tipPrefix + shown);
    // An empty tool tip also removes one left from an earlier, longer text.
    label->setToolTip(shown != text ? Utils::plainToolTip(tipPrefix + text) : QString());
}

void AgendaRow::fill(const MeetingListItem& item, QLabel* number, QLabel* subject, QLabel* creator, QLabel* start,
                     QLabel* seminar, const QString& creatorCaption, const QString& startCaption)
{
    number->setTextFormat(Qt::PlainText);
    number->setText(numberText(item));
    setElided(subject, item.subject, kSubjectWidth);
    setElided(creator, item.creatorName, kCreatorWidth, creatorCaption);
    start->setTextFormat(Qt::PlainText);
    start->setText(startCaption + item.startTime);
    seminar->setVisible(item.isSeminar);
}

void AgendaRow::fitTag(QLabel* tag, bool english)
{
    // The form's minimum would let the layout squeeze a longer translation below its text.
    tag->ensurePolished();
    // With a text needing 70 px the minimum is 70 in either case; with 40 px it is 56 in English
    // and 40 otherwise.
    tag->setMinimumWidth(qMax(english ? 56 : 32, tag->sizeHint().width()));
}

QString AgendaRow::joinPassword(const MeetingListItem& item)
{
    // Tested before the chair role, so a creator who is also chair still joins without a password.
    if (item.isCreator)
        return QString();
    return item.isChair ? item.chairPassword : item.generalPassword;
}

void AgendaRow::join(const MeetingListItem& item)
{
    JoinMeetingDlgHandler::instance()->joinMeetingByID(item.conferenceId, joinPassword(item), nullptr, false);
}

void AgendaRow::fillInvitation(const MeetingListItem& item, MeetingBean& bean)
{
    MeetingInviteInfo& info = bean.inviteInfo;
    // Starts from a fresh record, so nothing of an earlier meeting stays in a bean that is used
    // again.
    info = MeetingInviteInfo();
    info.conferenceId = item.conferenceId;
    info.hasVmrNumber = item.vmrFlag != 0;
    info.vmrConferenceId = item.vmrConferenceId;
    info.guestJoinUri = item.guestJoinUri;
    info.subject = item.subject;
    info.webinar = item.isSeminar;
    // The times are read in the meeting's own zone and kept as UTC seconds; the zone is stored
    // beside them.
    info.startSecs = secsOrZero(item.startTime, item.timeZone);
    info.endSecs = secsOrZero(item.endTime, item.timeZone);
    info.chairPassword = item.chairPassword;
    info.generalPassword = item.generalPassword;
    info.timeZoneID = item.timeZone;
}

QString AgendaRow::invitationText(const MeetingListItem& item)
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    const QString inviter = user ? user->username : QString();
    MeetingBean bean;
    fillInvitation(item, bean);
    return Utils::meetingInvitationText(inviter, !item.isCreator, bean.invitationContent());
}

void AgendaRow::copyInvitation(const MeetingListItem& item, const QString& traceLine, const QString& toast)
{
    const QString text = invitationText(item);
    qvmSDKLog::write(traceLine);
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
    Utils::showToast(toast, DialogHost::window());
}
