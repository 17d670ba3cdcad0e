#pragma once

#include "Tools/widgets/RollWidget.h"

#include <QSize>

#include <memory>

namespace Ui {
class MeetBook;
}
class MeetData;
class MeetSeminar;
class QStackedWidget;

// The booking window "预约会议" with the video-meeting form (page 0) and the seminar form (page 1). A new
// booking is always a video meeting; the seminar form opens to edit a booked seminar or to book an ended
// one again. Its bottom button submits the form shown; the forms' routing requests pass through to the
// meeting page. Closing hides it; it keeps its forms.
class MeetBook : public RollWidget
{
    Q_OBJECT
public:
    explicit MeetBook(QWidget* parent = nullptr);
    ~MeetBook() override;

    // New booking: title "预约会议", video form, no tab bar.
    void resetForm();
    // Edit (`bookAgain` false, title "编辑预约会议") or book again the meeting `meetingId`; seminar form
    // for `seminarFlag` "1", else the video form.
    void loadMeeting(const QString& meetingId, const QString& seminarFlag, bool bookAgain);

    int formPage() const { return m_page; }
    QSize videoSize() const { return m_videoSize; }
    QSize seminarSize() const { return m_seminarSize; }

public slots:
    // Submits the form shown; the window hides while the request runs.
    void slotBtnClicked();
    // The forms' routing requests pass through unchanged.
    void switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4);

signals:
    void notify_tab_meetting_signal(QString type, QString a2, QString a3, QString a4);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showPage(int page);

    std::unique_ptr<Ui::MeetBook> ui;
    int m_page = 0;
    MeetData* m_video = nullptr;       // child
    MeetSeminar* m_seminar = nullptr;  // child
    QWidget* m_content = nullptr;      // handed to the scroll area
    QSize m_videoSize;
    QSize m_seminarSize;
};
