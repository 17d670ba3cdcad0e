#pragma once

#include "Meet/SeminarGuests.h"
#include "Meet/BookingAnswers.h"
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
class MeetSeminar;
}
class AddrBookMultiSelect;
class AttrndeListWidget;
class Calendar;
class HttpAnswer;
class HttpRequrest;
class MeetEditDetailBean;
class Widget;
struct CMember;

// The seminar form of the booking window: subject, start and zone, agenda, mute on entry, watermark,
// an optional numeric password and the guests. It books a new seminar, changes a booked one or books an
// ended one again, and reports the outcome through the booking window. Users without the seminar right
// see a page that says so instead of the form.
//
// Times are wall clocks of the chosen zone; "now" is the UTC clock moved to the zone, so the computer's
// own zone plays no part. The start goes out as the wall clock of zone "56" with the chosen zone beside it.
class MeetSeminar : public QWidget
{
    Q_OBJECT
public:
    explicit MeetSeminar(QWidget* parent = nullptr);
    ~MeetSeminar() override;

    // New seminar: the user as the only guest, start now + 30 min in zone "56". Nothing without a user;
    // the no-permission page without the seminar right.
    void resetForm();
    // Edit (`bookAgain` false) or book again (true) the seminar `meetingId`; the form has just been reset.
    void loadMeeting(const QString& meetingId, const QString& typeName, bool bookAgain);
    // Checks the input and sends the seminar; false when a check stopped it (with a toast, or silently
    // after a corrected time pick and when nobody is logged in).
    bool submitBooking();

    // The no-permission page is shown instead of the form.
    bool showsNoPermission() const;
    // Rows the guest list has room for: its height / row height - 1.
    int rowsThatFit() const;

    const QList<SeminarGuests::Guest>& guests() const { return m_guests; }
    QString meetingId() const { return m_meetingId; }
    bool isBookAgain() const { return m_bookAgain; }
    Calendar* startDatePicker() const { return m_datePicker; }
    Calendar* startTimePicker() const { return m_timePicker; }
    AddrBookMultiSelect* contactPicker() const { return m_picker; }
    AttrndeListWidget* attendeeWindow() const;
    HttpRequrest* requester() const { return m_request; }

    static constexpr int kRowHeight = 50;
    static constexpr int kMinimumLeadSecs = 300;
    static constexpr int kDefaultLeadSecs = 1800;
    static constexpr int kGuestLimit = 200;

signals:
    void notify_tab_meetting_signal(QString type, QString a2, QString a3, QString a4);
    void requestError();

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_add_meet_btn_clicked();
    void on_passwd_open_stateChanged(int state);
    void on_comboBox_timezones_currentIndexChanged(int index);
    void on_pushButton_more_clicked();
    void slotDateChanged();
    void slotTimeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setupPickers();
    void showStart(const QDateTime& wallClock);
    QWidget* bookingWindow();
    QString ownUserId() const;
    void refreshGuestList();
    void addRow(int index);
    void removeGuest(const SeminarGuests::Guest& guest);
    void mergePicked(const QList<CMember>& members);
    void applyListWindowRemovals();

    // Submitting
    bool checkInput(QDateTime& start56, QString& zone);
    std::unique_ptr<MeetEditDetailBean> bodyOf(const QDateTime& start56, const QString& zone);

    // Answers
    BookingAnswers::Steps answerSteps();
    void onFailure(const HttpAnswer& answer);
    void onDetail(const HttpAnswer& answer);
    void onBooked(const HttpAnswer& answer, bool created);

    std::unique_ptr<Ui::MeetSeminar> ui;
    QString m_meetingId;
    bool m_bookAgain = false;
    QPointer<MeetEditDetailBean> m_editBean; // child: the seminar the detail answer read
    QList<SeminarGuests::Guest> m_guests;    // the user first, never sent
    HttpRequrest* m_request = nullptr;       // child
    BookingAnswers m_answers{QStringLiteral("MeetSeminar"), answerSteps()};
    Calendar* m_datePicker = nullptr;        // children
    Calendar* m_timePicker = nullptr;
    AddrBookMultiSelect* m_picker = nullptr; // child of the form's parent
    Widget* m_pickerRecord = nullptr;        // child: the picker's side-panel record, made once
    QPointer<AttrndeListWidget> m_listWindow; // child of the main window, made on first use
    QList<AttendeeParam> m_listWindowRows;    // what the list window shows and removes from
    QList<SeminarGuests::Guest> m_listWindowGuests; // the guest of each of those rows
};
