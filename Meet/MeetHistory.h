#pragma once

#include <QWidget>

// The meeting-history page (video, favourites and face-to-face tabs). For now it only records the calls
// the meeting space makes on it; the lists arrive with the meeting-lists area.
class MeetHistory : public QWidget
{
    Q_OBJECT
public:
    explicit MeetHistory(QWidget* parent = nullptr);

    // Clears the list, the search box and the detail page and asks for page 1 of the selected tab;
    // quiet keeps a network failure silent.
    void initData(bool quiet);
    // Checks the first tab and unchecks the others.
    void resetTabs();
    // Hides the embedded detail page of an ended meeting, when there is one.
    void hideDetail();
};
