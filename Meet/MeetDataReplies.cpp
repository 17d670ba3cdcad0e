// Loading a booked or ended meeting into the form, and the service's answers.
#include "Meet/MeetData.h"
#include "ui_MeetData.h"

#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Main/MainWindow.h"
#include "Meet/BookedStart.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/widgets/DropEditor.h"

#include <QDateTime>
#include <QTextEdit>

// Requests a meeting's detail, fills the booking form from the answer, and handles the outcome of
// the create and modify requests. Loading resets the form, remembers the id and the book-again
// flag, then posts; the form stays in its reset state until the answer arrives. Answers enter
// through handleHttpResponse, where m_answers passes them to the steps built in answerSteps. The
// detail step keeps the reply in m_detail, which the option and attendee helpers read. The flag
// set while loading decides here which options are copied, and later whether submitting creates or
// modifies.
void MeetData::loadMeeting(const QString& meetingId, const QString& tabTitle, bool bookAgain)
{
    Q_UNUSED(tabTitle)
    APP_LOG(LOG_INFO, QStringLiteral("use time:预约会议：视频会议页面渲染=====》开始"), true);
    resetForm();
    APP_LOG(LOG_INFO, QStringLiteral("meetingid: %1").arg(meetingId));
    // Set after resetForm, so the reset cannot overwrite them. submitBooking reads both to choose
    // between create and modify.
    m_meetingId = meetingId;
    m_bookAgain = bookAgain;
    ui->lineEdit_title->setText(QString());
    // The two requests differ only in path and in the key that carries the id: confUUID for the
    // history detail, conferenceId for a meeting still booked.
    const QJsonObject body = bookAgain ? QJsonObject{{QStringLiteral("confUUID"), meetingId},
                                                     {QStringLiteral("page"), 1},
                                                     {QStringLiteral("pageSize"), 200}}
                                       : QJsonObject{{QStringLiteral("conferenceId"), meetingId},
                                                     {QStringLiteral("page"), 1},
                                                     {QStringLiteral("pageSize"), 200}};
    const QString path = bookAgain ? ServicePaths::historyDetail
                                   : ServicePaths::meetingDetail;
    RequestOptions options;
    m_answers.load(options, meetingId);
    m_request->post(ServiceAddress::api(path), body, BookingAnswers::detailTag(), false, options.release());
}

// Runs while m_answers is being initialised, before members declared after it, such as m_detail,
// are constructed. It may therefore only build the lambdas and must not read those members. The
// steps are matched by position: detail, created, modified, failure.
BookingAnswers::Steps MeetData::answerSteps()
{
    return {[this](const HttpAnswer& answer) { onDetail(answer); }, [this](const HttpAnswer& answer) { onCreated(answer); },
            [this](const HttpAnswer&) { onModified(); }, [this](const HttpAnswer& answer) { onFailure(answer); }};
}

void MeetData::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// Shared by all three requests. The reports are for a failed create only; a failed load or modify
// just logs, signals and shows the box.
void MeetData::onFailure(const HttpAnswer& answer)
{
    APP_LOG(LOG_WARN, answer.loggedMsg());
    if (answer.is(BookingAnswers::createTag())) {
        LogReport::instance()->reportMeetingFailure(answer.traceId(), QStringLiteral("COMMON"), 0);
        qvmSDKLog::write(QStringLiteral("[BOOK_MEETING][MeetData]编辑预约会议请求=====》失败"));
        const QString serviceCode = answer.serviceCodeText();
        // Event 3, begun in postCreate, is ended here only when the answer carries a service code,
        // with "2" as its result where onCreated passes "1".
        if (!serviceCode.isEmpty()) {
            SoftProbeReport::instance()->addTraceId(answer.traceId());
            SoftProbeReport::instance()->endEvent(3, QStringLiteral("2"), serviceCode, answer.msg());
        }
    }
    // Directly connected listeners run before the failure box is opened.
    emit requestError();
    AnswerFailure::showBox(answer, bookingWindow());
}

void MeetData::onDetail(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[BOOK_MEETING][MeetData]编辑预约会议请求=====》完成"));
    // Stored before anything else, because m below refers into it and addLoadedAttendees reads its
    // participants.
    m_detail = MeetingDetailReply(answer.json());
    const MeetingDetailRecord& m = m_detail.meeting;
    ui->lineEdit_title->setText(m.subject);
    // A meeting booked again starts from the form's own options.
    if (!m_bookAgain)
        showLoadedOptions(m);

    QString zone = BookedStart::zone(m.timeZoneID, m_bookAgain);
    ui->comboBox_timezones->selectZone(zone);
    // Read back from the box instead of trusting the requested value, so the start below is worked
    // out for the zone the form really has selected.
    zone = ui->comboBox_timezones->currentData(Qt::UserRole).toString();
    ui->comboBox_timezones->setZoneId(zone);

    showStart(BookedStart::shown(zone, m.startTime, QStringLiteral("yyyy-MM-dd HH:mm"), m_bookAgain, kDefaultLeadSecs));
    addLoadedAttendees();
    APP_LOG(LOG_INFO, QStringLiteral("use time:预约会议：视频会议页面渲染=====》完成"), true);
}

// Runs after resetForm and changes only what differs from the reset state. Meetings on the
// personal number (vmrFlag 1) hide the guest options that do not apply to them.
void MeetData::showLoadedOptions(const MeetingDetailRecord& m)
{
    ui->meeting_content->textEdit()->setPlainText(m.meetingContent);
    const bool personal = m.vmrFlag == 1;
    if (personal) {
        ui->checkBox_usePersonal->setChecked(true);
        setUsePersonalDisabled(true);
        // The visibility of this button is also state: postModify derives vmrFlag from it, so
        // showing or hiding it changes what is sent.
        ui->pushButton_personal->show();
        ui->label_personalMeetingNumber->setText(m.vmrConferenceId);
        ui->label_personalMeetingNumber->show();
    } else {
        ui->checkBox_usePersonal->hide();
        ui->label_personal->hide();
        ui->label_personalMeetingNumber->clear();
        ui->label_personalMeetingNumber->hide();
        ui->pushButton_personal->hide();
    }
    ui->widget_waitingRoom->setVisible(!personal && !DataCenter::instance()->isPersonalFreeAccount());
    // Set even when the row is hidden, since postModify sends the checked state without looking at
    // visibility.
    ui->waitingRoom->setChecked(m.confConfigInfo.enableWaitingRoom);
    ui->checkBoxTansmit->setChecked(m.autoRecord != 0);
    ui->passwd_open->setVisible(!personal);
    if (!m.generalPassword().isEmpty() && !personal) {
        ui->passwd_open->setChecked(true);
        ui->passwd_edit->show();
        ui->passwd_edit->setText(m.generalPassword());
    }
    ui->checkBox_allow_joinBeforeHost->setVisible(!personal);
    ui->checkBox_allow_joinBeforeHost->setChecked(m.confConfigInfo.allowGuestStartConf);
    const int range = m.confConfigInfo.callInRestriction;
    // 0 leaves the choice made by the reset. 2 selects the company button, and any other non-zero
    // value, such as 3, selects the invited-only one.
    if (range != 0) {
        ui->radioButton_all->setChecked(false);
        if (range == 2)
            ui->radioButton_com->setChecked(true);
        else
            ui->radioButton_invite->setChecked(true);
    }
}

void MeetData::addLoadedAttendees()
{
    if (m_detail.participantInfos.isEmpty())
        return;
    const QString self = ownUserId();
    for (const ParticipantInfoRecord& p : qAsConst(m_detail.participantInfos)) {
        // The reset has already put the user in the list, so adding this entry would show them
        // twice.
        if (p.accountId == self)
            continue;
        AttendeeParam a;
        p.toAttendeeParam(a);
        m_attendees.append(a);
    }
    // Redraws once after the whole list is merged, not once per attendee.
    refreshAttendeeList();
}

void MeetData::onCreated(const HttpAnswer& answer)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:新建预约会议结束!!!!=====》"), true);
    APP_LOG(LOG_INFO, QStringLiteral("%1==>use time:发起预约会议请求=====》完成").arg(QDateTime::currentMSecsSinceEpoch()));
    LogReport::instance()->addCollectTraceId(answer.traceId());
    LogReport::instance()->reportUserCollect(7);
    SoftProbeReport::instance()->addTraceId(answer.traceId());
    SoftProbeReport::instance()->endEvent(3, QStringLiteral("1"), QString(), QString());
    m_attendees.clear();
    // The form is still used after this call to emit the signal, so closing the window must not
    // delete the form immediately.
    BookingAnswers::closeBookingWindow();
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:跳转代办列表信号发送!!!!=====》"), true);
    emit notify_tab_meetting_signal(QStringLiteral("PLAN"), QString(), QString(), QString());
    if (MainWindow* main = DataCenter::instance()->mainWindow)
        main->show();
}

// Unlike onCreated, ends no report event, as postModify starts none, and does not bring up the
// main window.
void MeetData::onModified()
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:编辑预约会议请求=====》完成"), true);
    m_attendees.clear();
    BookingAnswers::closeBookingWindow();
    emit notify_tab_meetting_signal(QStringLiteral("PLAN"), QString(), QString(), QString());
}
