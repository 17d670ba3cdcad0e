#pragma once

#include "Tools/widgets/RollWidget.h"

class MeetData;
class QStackedWidget;

// The booking window "预约会议" with its video-meeting form (page 0) and the place of the seminar form
// (page 1, which comes with the seminar work). Its bottom button submits the form; the forms' routing
// requests pass through to the meeting page. Closing hides it; it keeps its forms.
class MeetBook : public RollWidget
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
    MeetData* videoForm() const { return m_video; }

public slots:
    // Submits the form shown; the window hides while the request runs.
    void slotBtnClicked();
    // The forms' routing requests pass through unchanged.
    void switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4);

signals:
    void notify_tab_meetting_signal(QString type, QString a2, QString a3, QString a4);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPage(int page);

    int m_page = 0;
    MeetData* m_video = nullptr;          // child
    QStackedWidget* m_stack = nullptr;     // inside the content widget
    QWidget* m_content = nullptr;          // handed to the scroll area
};
