#pragma once

#include <QWidget>

// The booking window "预约会议" with its video-meeting form (page 0) and seminar form (page 1). The two
// forms arrive with the booking work; until then the window is empty and only keeps its mode, its page
// and the calls it got.
class MeetBook : public QWidget
{
    Q_OBJECT
public:
    explicit MeetBook(QWidget* parent = nullptr);

    // New booking: title "预约会议", video form.
    void resetForm();
    // Edit (`bookAgain` false, title "编辑预约会议") or book again the meeting `meetingId`; seminar form
    // for `seminarFlag` "1", else the video form.
    void loadMeeting(const QString& meetingId, const QString& seminarFlag, bool bookAgain);

    int formPage() const { return m_page; }

public slots:
    // The forms' routing requests pass through unchanged.
    void switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4);

signals:
    void notify_tab_meetting_signal(QString type, QString a2, QString a3, QString a4);

private:
    int m_page = 0;
};
