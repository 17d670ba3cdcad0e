#pragma once

#include <QSlider>

// Slider of the local slide-puzzle captcha. Horizontal: only the handle at the left end can be dragged;
// a press further right sends the handle back to the start. Vertical: a click puts the handle there.
class Slider : public QSlider
{
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);

    bool isDragBlocked() const { return m_dragBlocked; }

    // Whether a press at x blocks dragging (it lies beyond the first 40 px).
    static bool blocksDrag(int x, int width);
    // The value that a click at y selects on a vertical slider (top = maximum).
    static int verticalValueAt(int y, int height, int minimum, int maximum);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_dragBlocked = false;
};
