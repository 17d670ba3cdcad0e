#pragma once

#include "Tools/calendar/AbstractWheelWidget.h"

#include <QStringList>
#include <QTimer>

// A wheel of texts, 37 px per row (the time popup's hours and minutes).
class StringWheelWidget : public AbstractWheelWidget
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 37;

    explicit StringWheelWidget(bool touch);

    QStringList entries() const { return m_items; }
    // Keeps the current index inside the new list; the repaint follows 500 ms later.
    void setEntries(const QStringList& entries);

protected:
    void drawEntry(QPainter* painter, int index, const QRect& rect) override;
    int entryHeight() const override { return RowHeight; }
    int entryCount() const override { return m_items.size(); }

private:
    QStringList m_items;
    QTimer m_repaintTimer;
};
