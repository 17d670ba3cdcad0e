/*
 * Shows a meeting's invitation text, copies it to the clipboard and opens the QR card for the same
 * meeting. setData() keeps the shared reply, and invitationText() builds the text from it on each
 * call, so the panel and the clipboard get their text by one path. The QR button passes that same
 * reply on to the card.
 */
#include "Meet/DetailUrl.h"
#include "ui_DetailUrl.h"

#include "DataCenter.h"
#include "Meet/DetailShared.h"
#include "Model/MeetingBean.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/WindowPlacement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>

namespace {
constexpr int kSubjectLineWidth = 400;
}

DetailUrl::DetailUrl(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::DetailUrlClass>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("DetailUrl"));
    setAttribute(Qt::WA_StyledBackground, true);
    setWindowKind(2);
    setWindowTitle(tr("分享会议"));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    ui->qrcode->setMinimumWidth(DataCenter::instance()->isEnglish() ? 130 : 80);
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);
}

DetailUrl::~DetailUrl() = default;

DetailShared* DetailUrl::sharedDialog() const { return m_sharedDialog; }

void DetailUrl::setData(QSharedPointer<const MeetingDetailReply> reply)
{
    m_reply = reply;
    if (!m_reply)
        return;
    ui->meet_number->setText(Utils::wrapText(tr("会议主题：") + m_reply->meeting.subject, kSubjectLineWidth));
    ui->content->setText(invitationText());
}

QString DetailUrl::invitationText() const
{
    // Without a reply the text is empty.
    if (!m_reply)
        return QString();
    const MeetingDetailRecord& m = m_reply->meeting;
    MeetingBean bean;
    // The record's times are read in its own zone; "56" only for a record that names none.
    m.fillMeetingBean(bean, QStringLiteral("56"));
    // The second argument is true for a reader who did not create the meeting.
    return Utils::meetingInvitationText(m.creatorName, !m.isCreator, bean.invitationContent());
}

void DetailUrl::on_copy_clicked()
{
    qvmSDKLog::write(QStringLiteral("[Meeting][DetailUrl][on_copy_clicked]分享链接复制成功"));
    QGuiApplication::clipboard()->setText(invitationText(), QClipboard::Clipboard);
    Utils::showToast(tr("会议邀请已复制到剪切板"), this);
}

// Makes the card on the first click as a child of this panel. The QPointer turns null if the card
// is destroyed, so a later click makes a new one.
void DetailUrl::on_qrcode_clicked()
{
    if (!m_reply)
        return;
    // One card, refilled on every click.
    if (!m_sharedDialog)
        m_sharedDialog = new DetailShared(this);
    // A card still open from an earlier click is hidden while it is refilled, then brought up and
    // centred on this panel again.
    m_sharedDialog->hide();
    m_sharedDialog->setData(m_reply);
    WindowPlacement::bringUp(m_sharedDialog);
    WindowPlacement::centreShown(m_sharedDialog, this);
}
