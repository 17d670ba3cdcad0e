// Checking and sending a seminar, loading one into the form, and the service's answers.
#include "Meet/MeetSeminar.h"
#include "ui_MeetSeminar.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Meet/BookedStart.h"
#include "Meet/MeetEditDetailBean.h"
#include "Model/MeetJson.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/crypto/CryptoRSA.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/TimeZone.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/LineEdit.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/TextEdit.h"
#include "Tools/widgets/TimeZoneComboBox.h"

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTextEdit>

namespace {
const QString kMeetSeminarSubmitZone56 = QStringLiteral("56");
const QString kManagePath = ServicePaths::seminarCreate;
// Serves both to read the joined picker texts and to write the start into the request, so the two
// must keep the same shape.
const QString kSentFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kMeetSeminarSubmitDateFormat = QStringLiteral("yyyy/MM/dd");
const QString kMeetSeminarSubmitTimeFormat = QStringLiteral("hh:mm");

// The manage address of one seminar: the id travels as one encoded path segment.
QString seminarAddress(const QString& meetingId)
{
    return ServiceAddress::current().path(ServicePaths::seminarManage).segment(meetingId).toString();
}
} // namespace

// Loading

void MeetSeminar::loadMeeting(const QString& meetingId, const QString& typeName, bool bookAgain)
{
    Q_UNUSED(typeName)
    APP_LOG(LOG_INFO, QStringLiteral("meetingid: %1").arg(meetingId));
    // A user who may not book seminars sees only the page that says so: nothing to load into it.
    if (showsNoPermission())
        return;
    // The id and mode are set before the answer arrives, because onDetail reads m_bookAgain and
    // submitBooking chooses its address by both.
    m_meetingId = meetingId;
    m_bookAgain = bookAgain;
    // Removes the default subject of the reset while the detail is on its way. Until a subject is
    // there again, checkInput refuses to send.
    ui->lineEdit_title->lineEdit()->setText(QString());
    RequestOptions options;
    // Ties the request to this load, so that a later reset can disown its answer.
    m_answers.load(options, meetingId);
    m_request->post(seminarAddress(meetingId), QJsonObject{{QStringLiteral("meetingId"), meetingId}}, BookingAnswers::detailTag(), false,
                    options.release());
}

BookingAnswers::Steps MeetSeminar::answerSteps()
{
    // The order decides the meaning: detail, created, modified, failed. This runs from a member
    // initialiser, before the constructor's body, so the steps may only capture the form here and
    // use it later.
    return {[this](const HttpAnswer& answer) { onDetail(answer); }, [this](const HttpAnswer& answer) { onBooked(answer, true); },
            [this](const HttpAnswer& answer) { onBooked(answer, false); }, [this](const HttpAnswer& answer) { onFailure(answer); }};
}

void MeetSeminar::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void MeetSeminar::onFailure(const HttpAnswer& answer)
{
    APP_LOG(LOG_WARN, answer.loggedMsg());
    // Only a failed booking is signalled and reported; a detail that could not be loaded just
    // shows the box.
    if (answer.is(BookingAnswers::createTag()) || answer.is(BookingAnswers::modifyTag())) {
        emit requestError();
        LogReport::instance()->reportMeetingFailure(answer.traceId(), QStringLiteral("SEMINAR"), 0);
    }
    // Over the main window.
    AnswerFailure::showBox(answer);
}

void MeetSeminar::onDetail(const HttpAnswer& answer)
{
    // Only the latest detail is kept. Guests taken from the previous one survive it, since
    // m_guests shares their ownership.
    delete m_editBean.data();
    m_editBean = new MeetEditDetailBean(answer.json(), this);
    const MeetEditDetailBean& seminar = *m_editBean;
    // 1
    ui->lineEdit_title->lineEdit()->setText(seminar.meetingTheme);
    ui->meeting_content->textEdit()->setPlainText(seminar.meetingContent);
    // 2: an edit keeps the seminar's own settings
    if (!m_bookAgain) {
        // When booking again, the mute and password settings stay as resetForm left them. Subject,
        // agenda, guests and watermark are taken over in both cases.
        ui->audio_open->setChecked(seminar.silentJoin);
        if (!seminar.meetingPasswd.isEmpty()) {
            ui->passwd_open->setChecked(true);
            ui->passwd_edit->show();
            ui->passwd_edit->setText(seminar.meetingPasswd);
        }
    }
    // 3
    QString zone = BookedStart::zone(seminar.timeZone, m_bookAgain);
    {
        // The pickers still show the start set by the reset; the zone slot would convert that one
        // to no purpose.
        const QSignalBlocker quiet(ui->comboBox_timezones);
        ui->comboBox_timezones->selectZone(zone);
    }
    // Reads back what the box really selected, which need not be the zone asked for. Since the
    // slot was blocked, the zone id has to be set by hand, or the next change of zone would
    // convert from the wrong one. The start below is a wall clock of this zone, so the zone must
    // be settled first.
    zone = ui->comboBox_timezones->currentData(Qt::UserRole).toString();
    ui->comboBox_timezones->setZoneId(zone);
    // 4-5: a start more than six minutes gone, or a seminar booked again, gets now + 30 min
    showStart(BookedStart::shown(zone, seminar.meetingStartTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"), m_bookAgain,
                                 kDefaultLeadSecs));
    // 6
    if (!seminar.attendeeList.isEmpty()) {
        // The reset has already put the user in first place, so the own entry is skipped: U with
        // attendees U, A, A ends as U, A.
        const QString self = ownUserId();
        for (const SeminarGuests::Guest& g : seminar.attendeeList) {
            if (g && g->userId != self && !SeminarGuests::contains(m_guests, *g))
                m_guests.append(g);
        }
    }
    refreshGuestList();
    // 7
    ui->watermark->setChecked(seminar.watermark);
}

void MeetSeminar::onBooked(const HttpAnswer& answer, bool created)
{
    qvmSDKLog::write(QStringLiteral("[BOOK_MEETING][MeetSeminar]预约研讨会请求=====》完成"));
    // Booking again counts as created too. The 7 is the number submitBooking starts the event
    // with.
    if (created) {
        LogReport::instance()->addCollectTraceId(answer.traceId());
        LogReport::instance()->reportUserCollect(7);
    }
    // If closing the window also closes an open guest window, applyListWindowRemovals then
    // compares two empty lists and does nothing.
    m_guests.clear();
    BookingAnswers::closeBookingWindow();
    // "PLAN" is the type for which MeetSchedule::refreshIfPlan reloads the agenda.
    emit notify_tab_meetting_signal(QStringLiteral("PLAN"), QString(), QString(), QString());
}

// Submitting

bool MeetSeminar::checkInput(QDateTime& start56, QString& zone)
{
    // 2. Subject, trimmed back into the field
    const QString subject = ui->lineEdit_title->text().trimmed();
    // bodyOf reads the field again, so writing the trimmed text back makes the checked subject the
    // one that is sent.
    ui->lineEdit_title->lineEdit()->setText(subject);
    if (subject.isEmpty()) {
        Utils::showToast(tr("会议主题不能为空"), bookingWindow());
        return false;
    }
    // 3. Password
    if (ui->passwd_open->isChecked() && ui->passwd_edit->text().trimmed().size() < 4) {
        // Blanks do not count towards the four; the upper bound is held by the field's maximum
        // length.
        Utils::showToast(tr("请输入4-16位数字密码"), bookingWindow());
        return false;
    }
    // 4. The time popup has just corrected the pick and said so: this press only lets the user see it.
    if (!m_timePicker->timeAccepted()) {
        // Stops one press only: the next goes through unless the time has been corrected again.
        m_timePicker->setTimeAccepted(true);
        return false;
    }
    // 5. A start that does not read as a time
    QString dateText = m_datePicker->text();
    // Brings both fields into the sent format: "2024/05/09" and "09:30" become "2024-05-09" and
    // "09:30:00". A time that cannot be read gives an empty text, which is tested below.
    dateText.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString timeText = QTime::fromString(m_timePicker->text(), kMeetSeminarSubmitTimeFormat).toString(QStringLiteral("hh:mm:ss"));
    APP_LOG(LOG_INFO, QStringLiteral("[BOOK_MEETING][MeetSeminar] start %1 %2").arg(dateText, timeText));
    // 6. Counted in zone 56
    zone = ui->comboBox_timezones->currentData(Qt::UserRole).toString();
    // If the chosen zone is an hour ahead of zone 56, 10:00 on the form becomes 09:00 here.
    start56 = TimeZone::toTargetZoneFromText((dateText + QLatin1Char(' ') + timeText).trimmed(), kSentFormat, zone);
    if (timeText.isEmpty() || !start56.isValid()) {
        Utils::showToast(tr("时间设置无效，请重新选择"), bookingWindow());
        return false;
    }
    // Both sides are wall clocks of zone 56, so the difference is real time. With -10 seconds the
    // first message shows, with 299 the second, and 300 passes.
    const qint64 ahead = TimeZone::wallSecsTo(TimeZone::nowInZone(kMeetSeminarSubmitZone56), start56);
    // 7-8
    if (ahead < 0) {
        Utils::showToast(tr("预约会议开始时间距离当前时间过短"), bookingWindow());
        return false;
    }
    if (ahead < kMinimumLeadSecs) {
        Utils::showToast(tr("预约会议时差过小，请重新选择"), bookingWindow());
        return false;
    }
    // 9. Nobody logged in: nothing to say.
    return DataCenter::instance()->userInfo != nullptr;
}

std::unique_ptr<MeetEditDetailBean> MeetSeminar::bodyOf(const QDateTime& start56, const QString& zone)
{
    // Must not be null, as it is used unchecked below; the last test of checkInput ensures that,
    // so call this only after it succeeded.
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    auto bean = std::make_unique<MeetEditDetailBean>();
    bean->meetingTheme = ui->lineEdit_title->text();
    bean->meetingContent = ui->meeting_content->textEdit()->toPlainText();
    bean->meetingStartTime = QLocale::c().toString(start56, kSentFormat);
    bean->timeZone = zone;
    bean->duration = user->userFunction.clampedMeetingDuration();
    // The password leaves the client only encrypted for the service.
    bean->meetingPasswd = ui->passwd_open->isChecked()
                              ? CryptoRSA::publicEncrypt(ui->passwd_edit->text().trimmed(), MeetJson::servicePublicKey())
                              : QString();
    bean->silentJoin = ui->audio_open->isChecked();
    bean->watermark = ui->watermark->isChecked();
    bean->meetingType = QStringLiteral("PRECONTRACT");
    bean->meetingMode = QStringLiteral("VIDEO");
    bean->meetingStatus = QStringLiteral("WAIT");
    bean->meetingSort = QStringLiteral("SEMINAR");
    const QString self = ownUserId();
    for (const SeminarGuests::Guest& g : qAsConst(m_guests)) {
        if (!g || g->userId == self)
            continue;
        // Works on the shared record itself, so the guest in m_guests is filled in as well, not
        // just the one sent.
        SeminarGuests::fillShortForm(*g);
        bean->attendeeList.append(g);
    }
    return bean;
}

bool MeetSeminar::submitBooking()
{
    qvmSDKLog::write(QStringLiteral("[BOOK_MEETING][MeetData]预约研讨会"));
    if (showsNoPermission())
        return false;
    QDateTime start56;
    QString zone;
    // The start and zone are usable only when this returns true.
    if (!checkInput(start56, zone))
        return false;
    // Comes after the checks, so a refused press does not start an event.
    LogReport::instance()->startEvent(7, QDateTime::currentDateTime());
    APP_LOG(LOG_INFO, QStringLiteral("booking meetingid: %1").arg(m_meetingId));
    // Without an id, or when booking again, the body goes to the create address even though an old
    // id may be set; otherwise it changes the seminar with that id. The tag sent along decides
    // which step takes the answer.
    const std::unique_ptr<MeetEditDetailBean> bean = bodyOf(start56, zone);
    if (m_meetingId.isEmpty() || m_bookAgain)
        m_request->post(ServiceAddress::api(kManagePath), bean->toJson(), BookingAnswers::createTag());
    else
        m_request->post(seminarAddress(m_meetingId), bean->toJson(), BookingAnswers::modifyTag());
    qvmSDKLog::write(QStringLiteral("[BOOK_MEETING][MeetData][meetBook]预约研讨会 %1==>%2").arg(bean->meetingTheme, zone));
    // True means sent, not booked: the outcome comes later through onBooked or onFailure.
    return true;
}
