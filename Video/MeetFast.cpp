/*
 * Drives the dialog that starts a meeting at once, from filling the form to handing over the
 * create request. resetForm loads the defaults from the user record and stored settings, and the
 * checkbox slots then keep the password, personal-room and join-scope controls consistent with
 * each other. A click on the enter button validates the form, packs it into an EngineConfParam,
 * hides the dialog and passes the record on with a callback. A non-zero result brings the dialog
 * back with the typed subject, which m_keptSubject protects from the next reset.
 */
#include "Video/MeetFast.h"

#include "Book/AddrBookTools.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Meet/PersonalRoom.h"
#include "Model/LoginInfoBean.h"
#include "platform/bridge/EngineConfParam.h"
#include "QsLog/Logger.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/PasswordTips.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "ui_MeetFast.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {
// A stored media choice ticks its box unless it is empty, "0" or "false".
bool settingTicks(const QString& key)
{
    // The value is trimmed and lower-cased first, so " False " leaves the box clear, while any
    // other text, such as "1" or "no", ticks it.
    const QString value = ConfigFile::instance()->value(key).trimmed().toLower();
    return !value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("false");
}

// %1 takes the background colour, which enterMeetingBtnEnableSlot fills in for the enabled or
// disabled look.
const char* const kEnterStyle = "width: 332px; height: 36px; background: %1; border-radius: 4px;font-size: 16px;"
                                "font-weight: 400; color: #FFFFFF; line-height: 22px;";
} // namespace

// Sets up only the fixed parts; the field values come from resetForm. The on_object_signal slots
// have no connect call here because setupUi wires them by name, so renaming a widget or its slot
// breaks the link without a compile error.
MeetFast::MeetFast(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::MeetFastClass>())
{
    initAppResources();
    ui->setupUi(this);
    const QPixmap tip(QStringLiteral(":/res/log/tipPwd.png"));
    for (QLabel* anchor : {ui->label_topic, ui->label_personal, ui->labelZoneTipIcon})
        anchor->setPixmap(tip);

    ui->passwd_edit->setPlaceholderText(tr("请输入4-16位数字密码"));
    ui->passwd_edit->usePasswordStyle();

    connect(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable, this, &MeetFast::enterMeetingBtnEnableSlot);
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);

    setWindowKind(2);
    setWindowTitle(tr("快速发会"));

    ui->label_topic->installEventFilter(this);
    ui->label_personal->installEventFilter(this);
    ui->labelZoneTipIcon->installEventFilter(this);

    m_tips = new PasswordTips(this);
    m_tips->showPersonalNumberHelp();
    m_tips->hide();

    ui->lineEdit_MeetName->setPlaceholderText(tr("请输入会议主题"));
    ui->lineEdit_MeetName->lineEdit()->setMaxLength(20);
    ui->lineEdit_MeetName->setRemoveEnabled(true);
    ui->lineEdit_MeetName->setCountVisible(true);

    trackDpiChanges();
}

MeetFast::~MeetFast() = default;

// Returns the form to its defaults, and leaves it untouched while there is no user record.
void MeetFast::resetForm()
{
    DataCenter* dc = DataCenter::instance();
    if (!dc->userInfo)
        return;
    // Any of these three account kinds hides the join-scope row and selects the shorter fixed
    // height.
    m_nonEnterprise = dc->isPersonalFreeAccount() || dc->isPersonalPaidAccount() || dc->isProvincePaidAccount();
    ui->widgetJoinZone->setVisible(!m_nonEnterprise);
    setDpiFixedSize(width(), m_nonEnterprise ? kHeightPersonal : kHeightEnterprise);

    // After a failed create the typed subject stays in the field for one reset; clearing
    // m_keptSubject below lets the following reset write the default subject again.
    if (m_keptSubject.isEmpty())
        ui->lineEdit_MeetName->setText(Utils::defaultMeetingSubject(dc->userInfo->username, false));
    m_keptSubject.clear();

    ui->password->setChecked(false);
    // Hidden explicitly because setChecked(false) emits no state change when the box is already
    // clear, so the slot would not run.
    ui->passwd_edit->hide();
    ui->passwd_edit->setPasswordMode(true);
    NumberLineEdit* pwd = ui->passwd_edit->lineEdit();
    pwd->setMaxLength(16);
    // Resets repeat over the dialog's life, so the validator is created once and owned by the
    // edit.
    if (!pwd->validator())
        pwd->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), pwd));
    ui->passwd_edit->clear();

    PersonalRoom::clearNumber(ui->label_personalMeetingNumber, ui->pushButton_personal);
    ui->personal->setChecked(false);

    ui->audio->setChecked(settingTicks(QStringLiteral("Meeting/enterMeet_stopAudio")));
    ui->openCamera->setChecked(settingTicks(QStringLiteral("Meeting/enterMeet_openCamera")));
    ui->radioButtonAll->setChecked(true);
}

// The caption has to be set after the reset, which may write the default subject into the same
// field.
void MeetFast::resetWithCaption(const QString& subject)
{
    resetForm();
    ui->lineEdit_MeetName->setText(subject);
}

void MeetFast::on_password_stateChanged(int state)
{
    if (state == Qt::Checked) {
        // Each tick puts a new random password in the field, replacing whatever was typed before.
        ui->passwd_edit->setText(Utils::randomSixDigits());
        ui->passwd_edit->show();
    } else {
        ui->passwd_edit->hide();
    }
}

void MeetFast::on_personal_stateChanged(int state)
{
    const bool personal = state == Qt::Checked;
    PersonalRoom::showNumber(personal, ui->label_personalMeetingNumber, ui->pushButton_personal);
    if (personal) {
        // Personal rooms carry their own password and scope.
        ui->password->setChecked(false);
        ui->radioButtonAll->setChecked(true);
        ui->radioButtonCom->setChecked(false);
        ui->radioButtonInvite->setChecked(false);
    }
    ui->password->setVisible(!personal);
    // Ticking the personal room has cleared the password box, so on leaving it the field stays
    // hidden until the password is ticked again.
    ui->passwd_edit->setVisible(!personal && ui->password->isChecked());
    ui->widgetJoinZone->setVisible(!personal && DataCenter::instance()->isEnterpriseAccount());
}

void MeetFast::on_pushButton_personal_clicked()
{
    PersonalRoom::copyNumber(ui->label_personalMeetingNumber, tr("会议号已复制到剪切板"), this);
}

// Maps the scope buttons to the engine's values 0, 2 and 3; with no button checked the result is
// 0, the same as for radioButtonAll.
int MeetFast::getJoinFlag()
{
    if (ui->radioButtonAll->isChecked())
        return 0;
    if (ui->radioButtonCom->isChecked())
        return 2;
    if (ui->radioButtonInvite->isChecked())
        return 3;
    return 0;
}

EngineConfParam MeetFast::meetingRecord() const
{
    DataCenter* dc = DataCenter::instance();
    const LoginInfoBean* user = dc->userInfo;
    const bool personal = ui->personal->isChecked();
    EngineConfParam record;
    record.subject = ui->lineEdit_MeetName->text().trimmed();
    record.cameraOn = ui->openCamera->isChecked();
    record.microphoneOn = ui->audio->isChecked();
    record.autoRecord = ConfigFile::instance()->boolValue(QStringLiteral("Meeting/smart_record"));
    record.cloudRecordAllowed = dc->canCloudRecord();
    if (personal && user)
        record.vmrId = user->meetingRoomId;
    // Accounts that aren't enterprise accounts and personal rooms send 0, whatever the radio
    // buttons hold. The cast is needed because getJoinFlag isn't const, though it only reads the
    // buttons.
    record.callInRestriction =
        (!dc->isEnterpriseAccount() || personal) ? 0 : const_cast<MeetFast*>(this)->getJoinFlag();
    if (ui->password->isChecked() && !personal)
        record.password = ui->passwd_edit->text();
    // The starting user is entered as the record's first attendee.
    if (user) {
        EngineAttendeeParam self;
        self.name = user->username;
        self.accountId = user->userId;
        self.corpId = user->corpId;
        self.businessType = AddrBookTools::businessTypeName(user->businessTypes, false);
        record.attendees.append(self);
    }
    return record;
}

void MeetFast::on_meet_enter_clicked()
{
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:快速发会确定按钮点击=====》"), true);
    ui->meet_enter->setEnabled(false);
    // Blocks a double click for kEnterGuardMs. The early returns below rely on this timer to make
    // the button usable again; with the dialog as context, it doesn't fire after the dialog is
    // destroyed.
    QTimer::singleShot(kEnterGuardMs, this, [this] { ui->meet_enter->setEnabled(true); });

    // Only the minimum is tested here: "123" is refused and "1234" passes. The edit's maximum
    // length and digit validator cover the rest.
    if (ui->password->isChecked() && !ui->personal->isChecked()
        && ui->passwd_edit->text().trimmed().size() < 4) {
        Utils::showToast(tr("请输入4-16位数字密码"), this);
        ui->password->setFocus();
        return;
    }
    DataCenter* dc = DataCenter::instance();
    if (dc->isInMeeting()) {
        TipsWidgetSingle::instance()->showTipsWithCallback(QString(), tr("您已经在会议中"), tr("确认"), QString(),
                                                           [](int) {}, DialogHost::window(), true, false);
        return;
    }
    if (!dc->userInfo)
        return;

    // Trimming comes first, so a subject of spaces counts as empty. The trimmed text is also what
    // the callback restores after a failure.
    const QString subject = ui->lineEdit_MeetName->text().trimmed();
    ui->lineEdit_MeetName->setText(subject);
    if (subject.isEmpty()) {
        Utils::showToast(tr("会议主题不能为空"), this);
        ui->lineEdit_MeetName->lineEdit()->setFocus();
        return;
    }

    const EngineConfParam record = meetingRecord();
    // hide() doesn't raise a close event, so closeEvent doesn't reset the form while the create is
    // pending.
    hide();
    SoftProbeReport::instance()->beginEvent(1);
    LogReport::instance()->startEvent(2, QDateTime::currentDateTime());
    // The result can arrive after the dialog is gone; the QPointer is then null and the result is
    // dropped.
    QPointer<MeetFast> self(this);
    auto callback = [self, subject](int result) {
        if (self)
            self->onCreateResult(result, subject);
    };
    // A starter that has been set takes the place of the shared handler and receives the same
    // arguments.
    if (m_starter)
        m_starter(record, callback, true);
    else
        JoinMeetingDlgHandler::instance()->createMeeting(record, callback, true);
}

// Zero leaves the dialog hidden. Any other result restores the subject and marks it as kept before
// showing the form again for another try.
void MeetFast::onCreateResult(int result, const QString& subject)
{
    if (result == 0)
        return;
    ui->lineEdit_MeetName->setText(subject);
    m_keptSubject = subject;
    show();
}

void MeetFast::enterMeetingBtnEnableSlot(bool enabled)
{
    ui->meet_enter->setEnabled(enabled);
    ui->meet_enter->setStyleSheet(QString::fromUtf8(kEnterStyle)
                                      .arg(enabled ? QStringLiteral("#0894F7") : QStringLiteral("#D3D3D3")));
}

// Shows the help bubble for the three watched labels and hides it on leave. Events are still
// passed to the base class, so the labels behave as usual.
bool MeetFast::eventFilter(QObject* watched, QEvent* event)
{
    auto* anchor = qobject_cast<QWidget*>(watched);
    const bool watchedLabel =
        anchor && (anchor == ui->label_personal || anchor == ui->labelZoneTipIcon || anchor == ui->label_topic);
    if (watchedLabel && (event->type() == QEvent::Enter || event->type() == QEvent::ToolTip)) {
        const QPoint at = anchor->mapToGlobal(QPoint(0, 0));
        if (anchor == ui->label_topic) {
            m_tips->showSubjectRulesHelp();
            const int up = DataCenter::instance()->isEnglish() ? 25 : 19;
            m_tips->move(at.x() + anchor->width() + 3, at.y() - up);
        } else {
            int height = 0;
            if (anchor == ui->label_personal) {
                m_tips->showPersonalNumberHelp();
                    height = m_tips->height();
            } else {
                m_tips->showJoinZoneHelp();
                    height = m_tips->sizeHint().height();
            }
            APP_LOG(LOG_DEBUG, QStringLiteral("help bubble anchor y=%1 height=%2").arg(at.y()).arg(height));
            // Centres the bubble above the label with a 3 pixel gap: a label at x 300, 20 wide,
            // with a bubble 200 wide gives 300 + 10 - 100 = 210.
            m_tips->move(at.x() + anchor->width() / 2 - m_tips->width() / 2, at.y() - m_tips->height() - 3);
        }
        m_tips->show();
    } else if (watchedLabel && event->type() == QEvent::Leave) {
        m_tips->hide();
    }
    return MWidgetBase::eventFilter(watched, event);
}

// Closing discards the entries, so the next opening starts from defaults, and hides the bubble
// without waiting for a leave event.
void MeetFast::closeEvent(QCloseEvent* event)
{
    resetForm();
    m_tips->hide();
    MWidgetBase::closeEvent(event);
}

void MeetFast::showEvent(QShowEvent* event) { MWidgetBase::showEvent(event); }
