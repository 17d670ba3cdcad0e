#pragma once

#include "Meet/UserListView.h"

// The lazy list of a meeting's participants: one PersonInfo row per participant.
class ParticipantsListView : public UserListView
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;

    explicit ParticipantsListView(QWidget* parent = nullptr);

    // Rows of people other than the host show their close button (off by default).
    void setShowCloseButtons(bool show) { m_showCloseButtons = show; }

protected:
    QWidget* createRowWidget() override;
    void setRowData(QWidget* row, int index, ParticipantInfoRecord record) override;

private:
    bool m_showCloseButtons = false;
};
