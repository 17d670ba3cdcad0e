#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <QPointer>

#include <memory>

class MeetingBean;
struct MeetingInviteInfo;

namespace Ui {
class ExternalConfInfoWnd;
}

// The client's own meeting-information pop-up inside a meeting: subject, date, number, the passwords
// and join codes the local user's role entitles them to, and copy buttons for the invitation. Refilled
// from the meeting it was given (the session's current meeting) each time the engine asks for it; a click
// outside closes it.
class ExternalConfInfoWnd : public MWidgetBase
{
    Q_OBJECT
public:
    // `meeting` is read afresh at each refill and copy; nothing is shown once it is gone.
    explicit ExternalConfInfoWnd(const MeetingBean* meeting, QWidget* parent = nullptr);
    ~ExternalConfInfoWnd() override;

    void updateUI();

private slots:
    void on_pushButtonHostEye_clicked(bool checked);
    void on_pushButtonGuestCopy_clicked();
    void on_pushButtonAudienceCopy_clicked();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void copyInvitation(bool guest);
    void alignFieldsOfRows();
    // The steps of updateUI: every row shown again, the title and day, the number and passwords, then
    // the rows the user's role does not see hidden.
    void resetRows();
    void fillTitle(const MeetingInviteInfo& info);
    void fillNumbers(const MeetingInviteInfo& info);
    void showRowsOfRole(const MeetingBean& meeting);

    std::unique_ptr<Ui::ExternalConfInfoWnd> ui;
    QPointer<const MeetingBean> m_meeting;
};
