#pragma once

#include "Meet/BookingAnswers.h"
#include "Model/MeetingDetailReply.h"
#include "Model/AttendeeParam.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class MeetDataClass;
}
class AddrBookMultiSelect;
class AttrndeListWidget;
class Calendar;
class HttpAnswer;
class HttpRequrest;
class LiveSetting;
class PasswordTips;
struct CMember;

// The video-meeting form of the booking window: subject, start and zone, agenda, personal number,
// guest options, smart recording, join range and the attendees. It books a new meeting, changes a
// booked one or books an ended one again, and reports the outcome through the booking window.
//
// Times are wall-clock times of the chosen zone. "Now" is the UTC clock moved to the zone, and the
// start goes out as the instant it names at the zone's offset: the computer's own zone plays no part.
class MeetData : public QWidget
{
    Q_OBJECT
public:
    explicit MeetData(QWidget* parent = nullptr);
    ~MeetData() override;

    // New booking: the user as the only attendee, start now + 30 min in zone "56", every option off.
    void resetForm();
    // Edit (`bookAgain` false) or book again (true) the meeting `meetingId`: a reset, then its detail.
    void loadMeeting(const QString& meetingId, const QString& tabTitle, bool bookAgain);
    // Checks the input and sends the create or modify request; false when refused (with a toast) or
    // nobody is logged in.
    bool submitBooking();

    void setGuestOptionsVisible(bool shown);
    void setUsePersonalDisabled(bool disabled);
    // 0 for "所有人" (or none), 2 "企业内", 3 "会议邀请人员".
    int joinRangeValue() const;
    void initRecurrenceOptions();
    // Redraws the attendee column from the list.
    void refreshAttendeeList();

    const QList<AttendeeParam>& attendees() const { return m_attendees; }
    QString meetingId() const { return m_meetingId; }
    bool isBookAgain() const { return m_bookAgain; }
    const MeetingDetailReply& loadedDetail() const { return m_detail; }
    Calendar* startDatePicker() const { return m_startDate; }
    Calendar* startTimePicker() const { return m_startTime; }
    AddrBookMultiSelect* contactPicker() const { return m_picker; }
    AttrndeListWidget* attendeeWindow() const;
    LiveSetting* liveSetting() const { return m_live; }
    PasswordTips* helpBubble() const { return m_tips; }
    HttpRequrest* requester() const { return m_request; }

    static constexpr int maxShownRows = 13;
    static constexpr int kRowHeight = 50;
    // The nearest start a booking takes, and the start a new booking gets.
    static constexpr int kMinimumLeadSecs = 300;
    static constexpr int kDefaultLeadSecs = 1800;

    // A text of the form in the session's language: the program's translation table, else this class's
    // catalogue entry (the source is marked for it with QT_TR_NOOP).
    static QString uiText(const char* source);

signals:
    void notify_tab_meetting_signal(QString type, QString a2, QString a3, QString a4);
    void requestError();

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_add_meet_btn_clicked();
    void on_pushButton_more_clicked();
    void on_passwd_open_stateChanged(int state);
    void on_pushButton_personal_clicked();
    void on_checkBox_usePersonal_stateChanged(int state);
    void on_comboBox_timezones_currentIndexChanged(int index);
    void on_recurringComboBox_currentIndexChanged(int index);
    void on_periodComboBox_1_currentIndexChanged(int index);
    void slotDateChanged();
    void slotTimeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Start
    {
        QDateTime inZone56; // the wall clock of zone "56"
        QString zone;       // the chosen zone
    };

    void setupPickers();
    void setupPicker(QWidget* parent);
    void setupFields();
    void setupHelpAndLists();
    void setupRecordNote();
    void setupConnections();
    void setupAttendeeList();
    void applySmartRecordSetting();
    void showStart(const QDateTime& wallClock);
    QWidget* bookingWindow();
    AttendeeParam ownAttendee() const;
    QString ownUserId() const;
    void addRow(int index);
    void removeAttendeeAt(int index);
    void mergePicked(const QList<CMember>& members);

    // Submitting
    bool checkInput(Start& start);
    void postCreate(const Start& start);
    void postModify(const Start& start);
    static QString startAsSent(const Start& start);

    // Answers
    BookingAnswers::Steps answerSteps();
    void onFailure(const HttpAnswer& answer);
    void onDetail(const HttpAnswer& answer);
    // The loaded meeting's own options (an edit, not a booking again) and its attendees besides the user.
    void showLoadedOptions(const MeetingDetailRecord& meeting);
    void addLoadedAttendees();
    void onCreated(const HttpAnswer& answer);
    void onModified();
    bool isShownInForm(const QWidget* widget) const;

    std::unique_ptr<Ui::MeetDataClass> ui;
    QList<AttendeeParam> m_attendees;
    HttpRequrest* m_request = nullptr; // child
    BookingAnswers m_answers{QStringLiteral("MeetData"), answerSteps()};
    QString m_meetingId;
    bool m_bookAgain = false;
    MeetingDetailReply m_detail;
    Calendar* m_startDate = nullptr; // children
    Calendar* m_startTime = nullptr;
    Calendar* m_endDate = nullptr;
    AddrBookMultiSelect* m_picker = nullptr; // child of the form's parent
    PasswordTips* m_tips = nullptr;          // child
    QPointer<AttrndeListWidget> m_listWindow; // child of the main window, made on first use
    LiveSetting* m_live = nullptr;            // child window, hidden
};
