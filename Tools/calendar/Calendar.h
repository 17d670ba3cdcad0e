#pragma once

#include <QDate>
#include <QPointer>
#include <QTime>
#include <QWidget>

#include <memory>

namespace Ui {
class Calendar;
}
class MeetDate;
class MeetTime;
class PreMeetDate;

// The read-only booking field with an icon: a click opens a day grid (date mode), a month grid (month
// mode) or hour and minute wheels (time mode) under the icon. A pick is checked against the clock and
// the other half of the booking (a date field knows the chosen time, a time field the chosen date),
// written into the text and reported through timeChanged(); a pick that breaks the rules raises a toast.
class Calendar : public QWidget
{
    Q_OBJECT
public:
    enum Mode { DateMode = 0, MonthMode = 1, TimeMode = 2 };
    // A booking must start at least this long after now, or the time is corrected.
    static constexpr int MinimumLeadSecs = 300;
    // The corrected start: now plus this.
    static constexpr int DefaultLeadSecs = 1800;
    // Days ahead a booking may start: up to one less than this.
    static constexpr int BookingWindowDays = 365;

    explicit Calendar(QWidget* parent = nullptr, QDate date = QDate(), int mode = DateMode);
    ~Calendar() override;

    void setText(const QString& text);
    QString text() const;
    // The booking date (a time field checks its times against it).
    void setDate(QDate date);
    QDate bookingDate() const { return m_bookingDate; }
    void setMinimumDate(QDate date);
    // The booking time (a date field checks today against it).
    void setTime(QTime time);
    QTime bookingTime() const { return m_bookingTime; }
    void setAnchor(QWidget* anchor);
    void hidePopups();
    QDate date() const;
    QTime time() const;
    int mode() const { return m_mode; }
    // False once the time popup has corrected a pick (in the past, or under 300 s ahead); the form that
    // reads it sets it again when it has let the user see the corrected time.
    bool timeAccepted() const { return m_timeAccepted; }
    void setTimeAccepted(bool accepted) { m_timeAccepted = accepted; }

    PreMeetDate* monthPopup() const { return m_monthPopup; }

    static QDate parseDateText(const QString& text);
    static QDate parseMonthText(const QString& text);
    static QTime parseTimeText(const QString& text);

signals:
    void timeChanged();
    // A corrected start time crossed midnight: the booking now lies on this later day. The form moves
    // its date field there.
    void bookingDateMoved(QDate date);

public slots:
    void on_pushButton_clicked();
    void onHourChanged(int hour);
    void onMinuteChanged(int minute);
    void dateClickedSlot();
    void preDateClickedSlot();
    void timeClickedSlot();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setupMode(int mode);
    void setIcon(const QString& path, const QString& placeholder);
    void showToast(const QString& text);
    void resetHover();
    void remarkTextDate();
    void correctTime();
    void writeTimeText(QTime time);
    // The field's time, or now + 30 min when the text holds none.
    QTime textTimeOrDefault() const;

    std::unique_ptr<Ui::Calendar> ui;
    MeetDate* m_dayPopup = nullptr;
    PreMeetDate* m_monthPopup = nullptr;
    MeetTime* m_timePopup = nullptr;
    int m_mode = DateMode;
    QDate m_bookingDate;
    QTime m_bookingTime;
    QPointer<QWidget> m_anchor;
    bool m_timeAccepted = true;
};
