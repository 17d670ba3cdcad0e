/*
 * Fills a pop-up with one meeting's details and puts its invitation on the clipboard. Each refill
 * first makes the optional rows visible and clears both codes, then writes the texts and hides the
 * rows the user's role does not get. Captions are aligned and the height is measured last, since
 * these depend on the final texts and rows. The meeting is held by a pointer that turns null when
 * the meeting is destroyed, so refill and copy test it first and then do nothing.
 */
#include "platform/bridge/ExternalConfInfoWnd.h"
#include "ui_ExternalConfInfoWnd.h"

#include "Model/MeetingBean.h"
#include "platform/bridge/EngineInvoker.h"
#include "QsLog/Logger.h"
#include "Tools/session/SessionContext.h"
#include "Tools/util/DateTime.h"
#include "Tools/util/Utils.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

#include <vector>

namespace {

const QString kExternalConfInfoWndLogo = QStringLiteral(":/res/main/logo.png");
constexpr int kExternalConfInfoWndLogoSize = 30;

} // namespace

ExternalConfInfoWnd::ExternalConfInfoWnd(const MeetingBean* meeting, QWidget* parent)
    : MWidgetBase(parent), ui(std::make_unique<Ui::ExternalConfInfoWnd>()), m_meeting(meeting)
{
    // setupUi also connects the on_<object>_<signal> slots by name, so renaming a button in the
    // form or its slot here breaks the click without a compile error.
    ui->setupUi(this);
    setWindowTitle(tr("会议信息"));
    // A pop-up: a click outside closes it.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Popup | Qt::NoDropShadowWindowHint);
    setCornerRadius(3);
    ui->lineEditHostPwd->setEchoMode(QLineEdit::Password);
    ui->labelTitle->setWordWrap(true);
    ui->titleIcon->setImageSize(24, 24)->setVerticalMargins(0, -3);
    trackDpiChanges();
}

ExternalConfInfoWnd::~ExternalConfInfoWnd() = default;

void ExternalConfInfoWnd::updateUI()
{
    if (!m_meeting)
        return;
    const MeetingBean& meeting = *m_meeting;
    resetRows();
    fillTitle(meeting.inviteInfo);
    fillNumbers(meeting.inviteInfo);
    showRowsOfRole(meeting);
    alignFieldsOfRows();
    // Hiding rows and changing texts only marks the layout as outdated. Activating it recomputes
    // the sizes at once, so that the height taken from sizeHint() below fits the rows this role
    // sees and not those of the previous refill.
    layout()->activate();
    setFixedHeight(layout()->sizeHint().height());
    setDpiFixedSize(0, 0);
}

void ExternalConfInfoWnd::resetRows()
{
    // Every row, as the role of the last meeting may have hidden it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->labelHost, ui->lineEditHostPwd, ui->pushButtonHostEye, ui->labelGuest, ui->lineEditGuestPwd,
             ui->labelAudience, ui->lineEditAudience, ui->qrCodeGuest, ui->labelQrGuest, ui->pushButtonGuestCopy,
             ui->qrCodeAudience, ui->labelQrAudience, ui->pushButtonAudienceCopy})
        w->setVisible(true);
    // Password echo and a checked eye button belong together, as in the click slot. setChecked()
    // does not emit clicked(), so that slot does not run here and the echo mode has to be set as
    // well; a password revealed earlier is thus masked again at each refill.
    ui->lineEditHostPwd->setEchoMode(QLineEdit::Password);
    ui->pushButtonHostEye->setChecked(true);
    // A code painted for an earlier meeting must not stay when this one paints none.
    ui->qrCodeGuest->setQRCode(QString(), kExternalConfInfoWndLogo, kExternalConfInfoWndLogoSize);
    ui->qrCodeAudience->setQRCode(QString(), kExternalConfInfoWndLogo, kExternalConfInfoWndLogoSize);
}

void ExternalConfInfoWnd::fillTitle(const MeetingInviteInfo& info)
{
    if (info.webinar) {
        ui->titleIcon->setImage(QStringLiteral(":/res/newui/webinar.png"));
        ui->labelGuest->setText(tr("嘉宾密码"));
    } else {
        ui->titleIcon->setImage(QStringLiteral(":/res/newui/video.png"));
        ui->labelGuest->setText(tr("来宾密码"));
    }

    ui->labelTitle->setTextFitted(info.subject, 200);
    // Resizes the label to its new text now, because its height is read on the next line.
    ui->labelTitle->adjustSize();
    // The icon gets the title's height, but at least its own 24 pixels. A title 20 high gives a =
    // 24 and no margin shift; a wrapped title 44 high gives a = 44 and the -3 margin.
    const int a = std::max(ui->labelTitle->height(), 24);
    APP_LOG(LOG_DEBUG, QStringLiteral("vu:a=%1").arg(a));
    ui->titleIcon->setVerticalMargins(0, a > 24 ? -3 : 0);
    ui->titleIcon->setFixedSize(24, a);

    // The day in the meeting's own zone, as the invitation and the meeting lists show it.
    const QDate date = DateTime::inMeetingZone(info.startSecs, info.timeZoneID).date();
    ui->labelDate->setText(tr("%1-%2-%3 %4")
                               .arg(date.year())
                               .arg(date.month(), 2, 10, QLatin1Char('0'))
                               .arg(date.day(), 2, 10, QLatin1Char('0'))
                               .arg(Utils::weekdayName(date)));
}

void ExternalConfInfoWnd::fillNumbers(const MeetingInviteInfo& info)
{
    // The fields are filled the same way for every role; showRowsOfRole decides which of them are
    // seen. An empty guest or audience password is replaced by a text saying there is none, while
    // an empty host password leaves its field blank.
    ui->labelConfId->setText(Utils::formatMeetingNumber(info.displayNumber()));
    ui->lineEditHostPwd->setText(info.chairPassword);
    ui->lineEditGuestPwd->setText(info.generalPassword.isEmpty() ? tr("无密码") : info.generalPassword);
    ui->lineEditAudience->setText(info.audiencePassword.isEmpty() ? tr("无密码") : info.audiencePassword);
}

// Works by hiding only, so it relies on resetRows having shown everything before. The meeting
// number is in no group and stays visible for every role. The branches depend on role and webinar
// together: role 3 sees only the guest part in a meeting, but the guest and audience parts in a
// webinar. The check at the end also covers combinations that match no branch, such as role 2
// outside a webinar, whose host row would otherwise stay visible.
void ExternalConfInfoWnd::showRowsOfRole(const MeetingBean& meeting)
{
    using Group = std::vector<QWidget*>;
    const Group host{ui->labelHost, ui->lineEditHostPwd, ui->pushButtonHostEye};
    const Group guest{ui->labelGuest, ui->lineEditGuestPwd};
    const Group audience{ui->labelAudience, ui->lineEditAudience};
    const Group guestJoin{ui->qrCodeGuest, ui->labelQrGuest, ui->pushButtonGuestCopy};
    const Group audienceJoin{ui->qrCodeAudience, ui->labelQrAudience, ui->pushButtonAudienceCopy};
    auto show = [](const Group& group, bool on) {
        for (QWidget* w : group)
            w->setVisible(on);
    };

    auto guestCaptions = [this](const QString& label, const QString& button) {
        ui->labelQrGuest->setText(label);
        ui->pushButtonGuestCopy->setText(button);
    };
    auto audienceCaptions = [this](const QString& label, const QString& button) {
        ui->labelQrAudience->setText(label);
        ui->pushButtonAudienceCopy->setText(button);
    };
    // Paints the code from the share address at the moment of the call. Branches that hide a code
    // do not call its painter, which leaves it cleared by resetRows.
    auto guestCode = [this, &meeting] { ui->qrCodeGuest->setQRCode(meeting.guestShareUrl(), kExternalConfInfoWndLogo, kExternalConfInfoWndLogoSize); };
    auto audienceCode = [this, &meeting] { ui->qrCodeAudience->setQRCode(meeting.audienceShareUrl(), kExternalConfInfoWndLogo, kExternalConfInfoWndLogoSize); };

    const int role = meeting.inviteInfo.selfRole;
    const bool webinar = meeting.inviteInfo.webinar;
    if ((role == 0 || role == 3) && !webinar) {
        show(host, false);
        show(audience, false);
        show(audienceJoin, false);
        guestCaptions(tr("扫一扫，加入会议"), tr("复制会议信息"));
        guestCode();
    } else if ((role == 0 || role == 2) && webinar) {
        show(host, false);
        show(guest, false);
        show(guestJoin, false);
        audienceCaptions(tr("扫一扫，加入网络研讨会"), tr("复制网络研讨会信息"));
        audienceCode();
    } else if (role == 1 && !webinar) {
        show(audience, false);
        show(audienceJoin, false);
        guestCaptions(tr("扫一扫，加入会议"), tr("复制会议信息"));
        guestCode();
    } else if ((role == 1 || role == 3) && webinar) {
        // Role 1 keeps all rows here, and role 3 loses just the host row. Both join blocks are on
        // view, so the captions name guests and audience separately instead of using the single
        // scan text of the other branches.
        if (role == 3)
            show(host, false);
        guestCaptions(tr("嘉宾入会信息"), tr("复制"));
        audienceCaptions(tr("观众入会信息"), tr("复制"));
        if (role == 1) {
            audienceCode();
            guestCode();
        } else {
            guestCode();
            audienceCode();
        }
    }
    // Only the host sees the host password, whatever else the role shows.
    if (role != 1)
        show(host, false);
}

// The number and password fields start at one x: each caption takes the room the widest caption and its
// row's gap need, less its own row's gap.
void ExternalConfInfoWnd::alignFieldsOfRows()
{
    // For example, captions 60 and 80 wide with gaps of 10 and 6 reach 70 and 86; the larger, 86,
    // is the common start, so the captions get minimum widths of 76 and 80. Hidden rows are
    // measured too, which keeps the start independent of the role. A negative spacing counts as 0.
    const std::vector<std::pair<QLabel*, QBoxLayout*>> rows{{ui->label_3, ui->horizontalLayoutNumber},
                                                             {ui->labelHost, ui->horizontalLayoutHost},
                                                             {ui->labelGuest, ui->horizontalLayoutGuest},
                                                             {ui->labelAudience, ui->horizontalLayoutAudience}};
    int reach = 0;
    for (const auto& [caption, row] : rows) {
        // Drops the width set by the last refill, so that it cannot enter the new measurement.
        caption->setMinimumWidth(0);
        reach = std::max(reach, caption->sizeHint().width() + std::max(row->spacing(), 0));
    }
    for (const auto& [caption, row] : rows)
        caption->setMinimumWidth(reach - std::max(row->spacing(), 0));
}

void ExternalConfInfoWnd::on_pushButtonHostEye_clicked(bool checked)
{
    ui->lineEditHostPwd->setEchoMode(checked ? QLineEdit::Password : QLineEdit::Normal);
}

void ExternalConfInfoWnd::on_pushButtonGuestCopy_clicked() { copyInvitation(true); }

void ExternalConfInfoWnd::on_pushButtonAudienceCopy_clicked() { copyInvitation(false); }

void ExternalConfInfoWnd::copyInvitation(bool guest)
{
    if (!m_meeting)
        return;
    // The inviter named in the text is the user of the current session, looked up at each copy;
    // `guest` picks between the guest and the audience version of the invitation.
    const QString inviter = SessionContext::current()->sessionUser().username;
    QGuiApplication::clipboard()->setText(Utils::meetingInvitationText(inviter, guest, m_meeting->invitationContent()));
    EngineInvoker::instance()->showToast(tr("会议邀请已复制到剪切板"), 2);
}

// Hiding needs nothing: the window is refilled each time it is shown.
void ExternalConfInfoWnd::hideEvent(QHideEvent* event) { Q_UNUSED(event); }
