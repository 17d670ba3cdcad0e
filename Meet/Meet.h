#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

// The home page's meeting page: quick meeting, join by number and the meeting lists. Posted work of the
// meeting engine uses it as context, so that it is dropped once the page is gone.
class Meet : public QWidget
{
    Q_OBJECT
public:
    explicit Meet(QWidget* parent = nullptr);

    // Hides the quick-meeting and join-by-number panels once a meeting runs.
    void hideStartPanels();
    // Opens the join-by-number panel.
    void showJoinMeet();
    // The main-window rectangle of the button a guide step points at: steps 0 and 2 the quick-meeting
    // button, other steps the booking button.
    QRect buttonRect(int step) const;

    // Asks the service for the hint about the user's next scheduled meeting.
    void requestScheduleHint();
    // Brings the page up to date each time the home page shows it.
    void refreshOnShow();

    // The join-by-number and quick-meeting panels while they exist.
    QPointer<QWidget> joinPanel;
    QPointer<QWidget> fastPanel;

signals:
    // The AI assistant entry was clicked.
    void aiClicked();
};
