// Checking the form and sending the create or modify request.
#include "Meet/MeetData.h"
#include "ui_MeetData.h"

#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Meet/BookingAnswers.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/CreateMeetingParam.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/TimeZone.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/TipsDlg.h"

#include <QDateTime>
#include <QTextEdit>

namespace {
// Turns the form into a create or modify request once its input has passed the checks.
// submitBooking runs checkInput first, which also fills the Start that both senders use, and then
// picks one of them from the meeting id and the book-again flag. The start is held as a wall clock
// of zone "56", both for comparing it with the current time and for converting it to the instant
// sent. The outcome arrives later as an answer, so nothing here waits for it.
const QString kMeetDataSubmitZone56 = QStringLiteral("56");
} // namespace

// Checks in order and stops at the first failure, so the user sees one message at a time. Start is
// complete only when this returns true. The final login check matters to postCreate, which
// dereferences userInfo without testing it.
bool MeetData::checkInput(Start& start)
{
    // 1. Subject, trimmed back into the field
    const QString subject = ui->lineEdit_title->text().trimmed();
    // The senders read the subject from the field again without trimming, so the trimmed text has
    // to be written back here.
    ui->lineEdit_title->setText(subject);
    if (subject.isEmpty()) {
        Utils::showToast(uiText(QT_TR_NOOP("会议主题不能为空")), bookingWindow());
        ui->lineEdit_title->lineEdit()->setFocus();
        return false;
    }
    // 2. Guest password (the personal number brings its own)
    if (ui->passwd_open->isChecked() && ui->passwd_edit->text().trimmed().size() < 4
        && !ui->checkBox_usePersonal->isChecked()) {
        // Spaces at the ends do not count: " 12 " has length 2 and is refused. Only the minimum
        // length is tested here.
        Utils::showToast(uiText(QT_TR_NOOP("请输入4-16位数字密码")), bookingWindow());
        ui->passwd_edit->lineEdit()->setFocus();
        return false;
    }
    // 3. A start that does not read as a time is refused.
    QString dateText = startDatePicker()->text();
    dateText.replace(QLatin1Char('/'), QLatin1Char('-'));
    // An unreadable time gives an invalid QTime, whose text is empty; that is what the check below
    // looks for. "09:05" becomes "09:05:00", matching the format parsed next.
    const QString timeText = QTime::fromString(startTimePicker()->text(), QStringLiteral("hh:mm")).toString(QStringLiteral("hh:mm:ss"));
    start.zone = ui->comboBox_timezones->currentData(Qt::UserRole).toString();
    start.inZone56 = TimeZone::toTargetZoneFromText(dateText + QLatin1Char(' ') + timeText.trimmed(),
                                                    QStringLiteral("yyyy-MM-dd hh:mm:ss"), start.zone);
    if (timeText.isEmpty() || !start.inZone56.isValid()) {
        auto* toast = new TipsDlg(uiText(QT_TR_NOOP("时间设置无效，请重新选择")), nullptr);
        toast->show();
        return false;
    }
    // 4-6. At least five minutes ahead, both counted in zone 56.
    const qint64 ahead = TimeZone::wallSecsTo(TimeZone::nowInZone(kMeetDataSubmitZone56), start.inZone56);
    // With 300 as the minimum lead, -1 is refused here, 0 to 299 by the next check, and 300
    // passes.
    if (ahead < 0) {
        Utils::showToast(uiText(QT_TR_NOOP("预约会议开始时间不得早于当前时间")), bookingWindow());
        return false;
    }
    if (ahead < kMinimumLeadSecs) {
        Utils::showToast(uiText(QT_TR_NOOP("预约会议时差过小，请重新选择")), bookingWindow());
        return false;
    }
    // 7. Nobody logged in: nothing to say.
    return DataCenter::instance()->userInfo != nullptr;
}

// Takes the zone "56" clock and not the chosen zone, because checkInput has already converted it.
// For example, 08:00 on the day after the epoch day is 00:00 UTC and gives "86400000".
QString MeetData::startAsSent(const Start& start)
{
    // The instant the zone-56 wall clock names at +08:00, whatever the computer's zone.
    return QString::number(TimeZone::epochMsOfWallClock(start.inZone56, kMeetDataSubmitZone56));
}

// A true result means the request was handed over, not that the service accepted it.
bool MeetData::submitBooking()
{
    Start start;
    if (!checkInput(start))
        return false;
    APP_LOG(LOG_INFO, QStringLiteral("booking meetingid: %1").arg(m_meetingId));
    // A meeting booked again also has an id, but must be created: modifying would address the
    // ended meeting.
    if (m_meetingId.isEmpty() || m_bookAgain)
        postCreate(start);
    else
        postModify(start);
    qvmSDKLog::write(QStringLiteral("[BOOK_MEETING][MeetData][meetBook]预约视频会议 %1==>%2")
                         .arg(ui->lineEdit_title->text(), start.zone));
    return true;
}

void MeetData::postCreate(const Start& start)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:预约会议按钮点击!!!!=====》"), true);
    DataCenter* dc = DataCenter::instance();
    const LoginInfoBean* user = dc->userInfo;
    const bool personal = ui->checkBox_usePersonal->isChecked();
    CreateMeetingParam param;
    param.subject = ui->lineEdit_title->text();
    param.startTime = startAsSent(start);
    param.timeZoneID = start.zone;
    param.meetingContent = ui->meeting_content->textEdit()->toPlainText().trimmed();
    param.vmrFlag = personal ? 1 : 0;
    // A ticked box that is not shown in the form counts as off.
    param.autoRecord = isShownInForm(ui->checkBoxTansmit) && ui->checkBoxTansmit->isChecked() ? 1 : 0;
    param.attendees = m_attendees;
    CreateMeetingOptions& o = param.options;
    // True means guests need no password. It is false only when the password box is ticked and the
    // personal number is not used.
    o.isGuestFreePwd = !(ui->passwd_open->isChecked() && !personal);
    // With the personal number, these options come from the user's account settings, and the
    // form's own boxes are ignored.
    if (personal) {
        o.enableWaitingRoom = user->userFunction.supportWaitingRoom;
        o.guestPwd = user->userFunction.gustPwd;
        o.allowGuestStartConf = user->userFunction.allowGustFirst;
        o.callInRestriction = user->userFunction.callInRestriction;
    } else {
        o.enableWaitingRoom = ui->waitingRoom->isChecked();
        o.guestPwd = o.isGuestFreePwd ? QString() : ui->passwd_edit->text();
        o.allowGuestStartConf = ui->checkBox_allow_joinBeforeHost->isChecked();
        // The join range applies to enterprise accounts only; others send 0, whatever button is
        // selected.
        o.callInRestriction = dc->isEnterpriseAccount() ? joinRangeValue() : 0;
    }
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:新建预约会议开始!!!!=====》"), true);
    // Both events start before the post, so that onCreated or onFailure finds them running.
    LogReport::instance()->startEvent(7, QDateTime::currentDateTime());
    SoftProbeReport::instance()->beginEvent(3);
    m_request->post(ServiceAddress::api(ServicePaths::meetingCreate), param.toJson(), BookingAnswers::createTag());
    APP_LOG(LOG_INFO, QStringLiteral("%1==>use time:发起预约会议请求=====》开始").arg(QDateTime::currentMSecsSinceEpoch()));
}

void MeetData::postModify(const Start& start)
{
    DataCenter* dc = DataCenter::instance();
    const QString self = ownUserId();
    // Replaces the loaded detail with an empty one, so any field not set below goes out with its
    // record default. From here on loadedDetail returns this request's content.
    m_detail = MeetingDetailReply();
    MeetingDetailRecord& m = m_detail.meeting;
    m.conferenceId = m_meetingId;
    m.meetingContent = ui->meeting_content->textEdit()->toPlainText().trimmed();
    m.subject = ui->lineEdit_title->text();
    m.confConfigInfo.enableWaitingRoom = ui->waitingRoom->isChecked();
    m.confConfigInfo.isGuestFreePwd = !ui->passwd_open->isChecked();
    if (ui->passwd_open->isChecked())
        m.confConfigInfo.guestPwd = ui->passwd_edit->text();
    m.autoRecord = isShownInForm(ui->checkBoxTansmit) && ui->checkBoxTansmit->isChecked() ? 1 : 0;
    // For a personal free account the field keeps its default and the box is not read.
    if (!dc->isPersonalFreeAccount())
        m.confConfigInfo.allowGuestStartConf = ui->checkBox_allow_joinBeforeHost->isChecked();
    m.confConfigInfo.callInRestriction = joinRangeValue();
    for (const AttendeeParam& a : qAsConst(m_attendees)) {
        ParticipantInfoRecord p;
        a.toParticipantInfo(p);
        // Role 1 marks the user's own entry. Without the empty test, a missing user id would match
        // attendees that have no account id.
        p.role = !self.isEmpty() && a.accountId == self ? 1 : 0;
        m_detail.participantInfos.append(p);
    }
    m.startTime = startAsSent(start);
    m.mediaTypes = QStringLiteral("HDVideo");
    m.conferenceState = QStringLiteral("Schedule");
    m.webinar = false;
    m.timeZoneID = start.zone;
    // isHidden reports an explicit hide, so the result does not depend on whether the window
    // itself is on screen, as isVisible would.
    m.vmrFlag = ui->pushButton_personal->isHidden() ? 0 : 1;
    m_request->post(ServiceAddress::api(ServicePaths::meetingModify), m_detail.toJson(), BookingAnswers::modifyTag());
    qvmSDKLog::write(QStringLiteral("[BOOK_MEETING][MeetData]编辑预约会议请求=====》开始"));
}
