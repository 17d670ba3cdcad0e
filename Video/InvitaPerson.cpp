/*
 * Runs the panel that invites people to the current meeting by link, QR code or contact picker.
 * loadMeetingLinks lays out one or two columns from the user's role and the webinar flag, and
 * notes in m_firstColumnAudience whose link the first column carries; the copy and save slots read
 * that flag later, so it must match what is shown. The picker is created on first use, then
 * reused, and hands its choice to selectedMembers, which drops people already present before
 * asking the engine to invite the rest.
 */
#include "Video/InvitaPerson.h"
#include "ui_InvitaPerson.h"

#include "Book/AddrBookMultiSelect.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineSignals.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/util/DateTime.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMouseEvent>

namespace {

// One function shared by all panels, built on first use; while it is empty, askSaveFileName falls
// back to Qt's own file dialog.
InvitaPerson::SaveDialog& saveDialog()
{
    static InvitaPerson::SaveDialog dialog;
    return dialog;
}

const QString kInvitaPersonLogo = QStringLiteral(":/res/main/logo.png");

} // namespace

InvitaPerson::InvitaPerson(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::InvitaPerson>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("InvitaPerson"));
    setWindowTitle(tr("邀请成员"));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    // The system title bar with its close button only, above the meeting window.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    trackDpiChanges();

    ui->horizontal_widget_headtitle->hide();
    ui->label_7->hide();
    for (QBkgPushButton* b : {ui->pushButton_book, ui->pushButton_url, ui->pushButton_url2}) {
        b->setBorder(1, QColor(QStringLiteral("#0894F7")), 5);
        b->setDrawBorder(true);
    }
    for (QBkgLabel* code : {ui->label_qrcode, ui->label_qrcode2})
        code->setImage(QStringLiteral(":/res/video/2code.png"));

    // Sharing ends: the meeting window the panel stood over is gone, so the picker and the panel go too.
    connect(EngineSignals::instance(), &EngineSignals::shareStateChanged, this, [this](bool sharing) {
        if (sharing)
            return;
        if (m_picker)
            m_picker->close();
        close();
    });

    EngineInvoker::instance()->setTransparentWnd(ownWindows());
}

InvitaPerson::~InvitaPerson() = default;

void InvitaPerson::setSaveDialog(SaveDialog dialog) { saveDialog() = std::move(dialog); }

QString InvitaPerson::askSaveFileName(QWidget* parent, const QString& caption, const QString& name,
                                      const QString& filter)
{
    return saveDialog() ? saveDialog()(parent, caption, name, filter)
                        : QFileDialog::getSaveFileName(parent, caption, name, filter);
}

// winId() creates the native window if there is none yet, so the handles exist even before the
// panel is shown. The picker joins the list only once it has been made, which is why
// openContactPicker passes the list on again.
QList<quintptr> InvitaPerson::ownWindows() const
{
    QList<quintptr> windows;
    if (QWidget* main = DialogHost::window())
        windows << quintptr(main->winId());
    windows << quintptr(winId());
    if (m_picker)
        windows << quintptr(m_picker->winId());
    return windows;
}

// Undoes what an earlier one-column layout hid, so that each load starts from the full layout and
// size.
void InvitaPerson::showAllSections()
{
    ui->frame_btn_url2->show();
    ui->frame_btn_contact->show();
    ui->verticalFrame_right->show();
    setDpiFixedSize(358, 508);
}

void InvitaPerson::setCode(QBkgLabel* label, const QString& link)
{
    // The label's width is fixed; before the first layout width() is not yet that width.
    label->setQrContent(link, kInvitaPersonLogo, int(label->minimumWidth() * 0.3));
}

void InvitaPerson::loadMeetingLinks()
{
    showAllSections();
    // Without a user the full layout stays, while titles, codes and m_firstColumnAudience keep
    // their earlier values.
    if (!DataCenter::instance()->userInfo)
        return;
    const MeetingBean& bean = DataCenter::instance()->currentMeeting;
    const int role = bean.inviteInfo.selfRole;
    const bool webinar = bean.inviteInfo.webinar;
    const bool inviter = role == 1 || role == 3;

    // Relies on showAllSections having run: it only takes the second column away and shrinks the
    // panel from 508 to 450 in height.
    auto oneColumn = [this](bool contacts) {
        ui->frame_btn_contact->setVisible(contacts);
        ui->frame_btn_url2->hide();
        ui->verticalFrame_right->hide();
        setDpiFixedSize(358, 450);
    };
    auto firstColumn = [this](const QString& title, const QString& button, const QString& link) {
        ui->label_qrcode_title->setText(title);
        ui->pushButton_url->setText(button);
        setCode(ui->label_qrcode, link);
    };

    // In a webinar role 0 gets the guest link alone, while roles 1 and 3 keep both columns, guest
    // first and audience second.
    if ((role == 0 || inviter) && webinar) {
        firstColumn(tr("嘉宾入会"), tr("嘉宾参会链接"), bean.guestShareUrl());
        m_firstColumnAudience = false;
        if (role == 0) {
            oneColumn(false);
        } else {
            ui->label_qrcode_title2->setText(tr("观众入会"));
            ui->pushButton_url2->setText(tr("观众参会链接"));
            setCode(ui->label_qrcode2, bean.audienceShareUrl());
        }
    } else if (role == 0 || inviter) {
        firstColumn(tr("扫一扫,加入会议"), tr("参会链接"), bean.guestShareUrl());
        m_firstColumnAudience = false;
        oneColumn(inviter);
    } else if (role == 2 && webinar) {
        firstColumn(tr("观众入会"), tr("观众参会链接"), bean.audienceShareUrl());
        // The first column now carries the audience link, so its copy and save buttons must switch
        // to that link too.
        m_firstColumnAudience = true;
        oneColumn(false);
    }
}

QString InvitaPerson::link(bool guest) const
{
    // Read from the current meeting at call time, whereas the codes on screen date from the last
    // loadMeetingLinks.
    const MeetingBean& bean = DataCenter::instance()->currentMeeting;
    return guest ? bean.guestShareUrl() : bean.audienceShareUrl();
}

QString InvitaPerson::invitationText(bool guest) const
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    // Without a user the text is built with an empty name.
    return Utils::meetingInvitationText(user ? user->username : QString(), guest, DataCenter::instance()->currentMeeting.invitationContent());
}

void InvitaPerson::copyInvitation(bool guest)
{
    QGuiApplication::clipboard()->setText(invitationText(guest));
    Utils::showToast(tr("会议邀请已复制到剪切板"), this);
}

void InvitaPerson::on_pushButton_url_clicked()
{
    qvmSDKLog::write(QStringLiteral("[APP][InvitaPerson][on_pushButton_url_clicked][会议链接复制]"));
    // The flag says "audience" and the parameter says "guest", hence the negation.
    copyInvitation(!m_firstColumnAudience);
}

// The second column is filled only with the audience link, so the choice is fixed.
void InvitaPerson::on_pushButton_url2_clicked() { copyInvitation(false); }

// The card combines the given link with the meeting's subject, number and start time in the
// meeting's own time zone, drawn for the panel's current pixel ratio.
bool InvitaPerson::saveQrCard(const QString& filePath, const QString& link)
{
    const MeetingInviteInfo& info = DataCenter::instance()->currentMeeting.inviteInfo;
    return Utils::saveInvitationQrImage(filePath, link, info.subject, info.displayNumber(),
                                        DateTime::inMeetingZone(info.startSecs, info.timeZoneID), devicePixelRatioF());
}

void InvitaPerson::saveCard(bool guest)
{
    const QString caption = tr("保存图片");
    const QString name = tr("会议邀请二维码");
    const QString filter = QStringLiteral("*.png");
    const QString path = askSaveFileName(this, caption, name, filter);
    // An empty path means the dialog was cancelled: nothing is saved and no toast appears.
    if (path.isEmpty())
        return;
    Utils::showToast(saveQrCard(path, link(guest)) ? tr("保存成功") : tr("保存失败"), this);
}

void InvitaPerson::on_pushButton_download_clicked()
{
    qvmSDKLog::write(QStringLiteral("[APP][InvitaPerson][on_pushButton_download_clicked][保存二维码]"));
    saveCard(!m_firstColumnAudience);
}

// Forwards to the other slot, so both buttons log and save alike.
void InvitaPerson::on_pushButton_member_download_clicked() { on_pushButton_download_clicked(); }

void InvitaPerson::on_pushButton_download2_clicked()
{
    qvmSDKLog::write(QStringLiteral("[APP][InvitaPerson][on_pushButton_download2_clicked][保存二维码]"));
    saveCard(false);
}

void InvitaPerson::on_pushButton_audice_download_clicked() { on_pushButton_download2_clicked(); }

void InvitaPerson::on_pushButton_close_clicked()
{
    qvmSDKLog::write(QStringLiteral("[APP][InvitaPerson][on_pushButton_close_clicked][关闭窗口]"));
    close();
}

void InvitaPerson::on_pushButton_book_clicked()
{
    qvmSDKLog::write(QStringLiteral("[APP][InvitaPerson][on_pushButton_book_clicked][通讯录]"));
    openContactPicker(EngineInvoker::instance()->getAttendeeList());
}

void InvitaPerson::openContactPicker(const QList<AttendeeParam>& attendees)
{
    // Rebuilt at each opening, because selectedMembers later uses this set to leave out people who
    // were already in the meeting.
    m_participantIds.clear();
    for (const AttendeeParam& a : attendees) {
        // An attendee without an account id cannot be matched, so a chosen member with an empty id
        // is never taken for a participant.
        if (!a.accountId.isEmpty())
            m_participantIds.insert(a.accountId);
    }
    // Done once per picker: connecting again at each opening would run selectedMembers several
    // times for one choice.
    if (!m_picker) {
        m_picker = new AddrBookMultiSelect(this, 500, 375, false);
        m_picker->setStandaloneWindow();
        // The panel stands above the meeting window; a window manager keeps a window it opens beneath
        // it unless that window stands in the same layer.
        m_picker->setWindowFlag(Qt::WindowStaysOnTopHint, windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        m_picker->setFixedSize(m_picker->size());
        connect(m_picker, &AddrBookMultiSelect::selectMemberSignal, this, &InvitaPerson::selectedMembers);
        EngineInvoker::instance()->setTransparentWnd(ownWindows());
    }
    m_picker->raise();
    m_picker->resetData(!DataCenter::instance()->currentMeeting.inviteInfo.webinar);
    m_picker->setMode(4);
    m_picker->setSelectedMembers(membersFromAttendees(attendees), {});
    m_picker->show();
    Utils::centerWidget(this, m_picker, 0, 0, false);
    // Opened by the user: in front, with the keyboard.
    m_picker->raise();
    m_picker->activateWindow();
}

void InvitaPerson::selectedMembers(QList<CMember> members)
{
    APP_LOG(LOG_INFO, QStringLiteral("selectedMembers size: %1").arg(members.size()));
    close();

    // Participants stay selected in the picker; calling them again would ring people already in the
    // meeting. Who is in it now counts as well as who was when the picker opened.
    QSet<QString> present = m_participantIds;
    // If A was present at opening, B has joined since and the picker returns A, B and C, only C is
    // invited.
    for (const AttendeeParam& a : EngineInvoker::instance()->getAttendeeList()) {
        if (!a.accountId.isEmpty())
            present.insert(a.accountId);
    }
    QList<AttendeeParam> invited;
    for (const AttendeeParam& a : attendeesFromMembers(members)) {
        if (!present.contains(a.accountId))
            invited.append(a);
    }
    APP_LOG(LOG_INFO, QStringLiteral("selectedMembers new: %1").arg(invited.size()));
    // With nobody new the engine is not called and no toast appears.
    if (invited.isEmpty())
        return;
    // The engine shows its own error; success is told only when every batch was taken.
    if (EngineInvoker::instance()->setAttendeeInfos(invited))
        Utils::showToast(tr("邀请成功，待对方接听入会"), this);
}

void InvitaPerson::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // The offset stays constant during a drag: a press at (510, 320) on a frame at (500, 300)
    // stores (10, 20), and moving to (610, 420) puts the frame at (600, 400).
    m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    event->accept();
}

void InvitaPerson::mouseMoveEvent(QMouseEvent* event)
{
    // Checking the held button as well stops the panel from following the cursor when a release
    // never arrived and m_dragging is still set.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    move(event->globalPos() - m_dragOffset);
    event->accept();
}

void InvitaPerson::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button does not end a drag made with the left one.
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    event->accept();
}

void InvitaPerson::showEvent(QShowEvent* event) { MWidgetBase::showEvent(event); }

void InvitaPerson::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Emitted for hiding by the close button, the end of sharing or a choice in the picker alike,
    // since all of them go through close().
    emit hideSignal();
}
