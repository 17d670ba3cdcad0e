#pragma once

#include <QWidget>

class QPainter;

// A vertical picker column that wraps endlessly: the current item sits in the top row as a filled pill,
// the item under the mouse is outlined. It turns by dragging (kinetic, through QScroller), by the mouse
// wheel or by a click on an item. Subclasses supply the items.
class AbstractWheelWidget : public QWidget
{
    Q_OBJECT
public:
    // Content position of the top of item 0 in the scroller's coordinates; the range is twice that.
    static constexpr int ScrollOrigin = 50000;
    static constexpr int ScrollRange = 100000;
    static constexpr int ScrollToDurationMs = 5000;
    static constexpr int LeftMargin = 6;
    static constexpr int CellInset = 2;
    static constexpr int CornerRadius = 6;
    // Touchpads and high-resolution wheels send many small deltas: one in this many turns the wheel.
    static constexpr int FineWheelDivider = 3;

    explicit AbstractWheelWidget(bool touch, QWidget* parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    // Out-of-range indexes are ignored. Emits nothing.
    void setCurrentIndex(int index);
    int hoverIndex() const { return m_hoverIndex; }
    int itemOffset() const { return m_itemOffset; }

public slots:
    // Glides to the item through the scroller.
    void scrollTo(int index);

signals:
    void stopped(int index);
    void indexChanged(int index);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    virtual void drawEntry(QPainter* painter, int index, const QRect& rect) = 0;
    virtual int entryHeight() const = 0;
    virtual int entryCount() const = 0;

    // The item in the row under y, wrapped once past the end.
    int indexAt(int y) const;

private:
    bool handleWheel(class QWheelEvent* event);

    int m_currentIndex = 0;
    int m_hoverIndex = -1;
    int m_itemOffset = 0;
};
