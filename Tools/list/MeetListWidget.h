#pragma once

#include "Tools/widgets/ColorListWidget.h"

#include <QPointer>
#include <QScrollBar>

// The attendee list of the booking form: a wheel notch moves the page's own paging scroll bar by a
// whole step instead of scrolling the list by pixels.
class MeetListWidget : public ColorListWidget
{
    Q_OBJECT
public:
    explicit MeetListWidget(QWidget* parent = nullptr);

    // The page's bar (not owned); without one the wheel does nothing.
    void setScrollBar(QScrollBar* bar) { m_scrollBar = bar; }
    void setWheelStep(int step) { m_wheelStep = step; }
    // The highest value the wheel may set.
    void setMaxScroll(int maximum) { m_maximum = maximum; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointer<QScrollBar> m_scrollBar;
    int m_wheelStep = 0;
    int m_maximum = 0;
};
