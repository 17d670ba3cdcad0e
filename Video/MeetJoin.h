#pragma once

#include <QDialog>

// The join-by-number panel "加入会议". Its form and join arrive with the start-and-join panels; until
// then it is an empty panel of its size whose resets are recorded. It deletes itself when closed and
// then no longer counts as the session's join panel.
class MeetJoin : public QDialog
{
    Q_OBJECT
public:
    explicit MeetJoin(QWidget* parent = nullptr);

    // Empties the number and returns the choices to their settings before each showing.
    void resetForm();

protected:
    void closeEvent(QCloseEvent* event) override;
};
