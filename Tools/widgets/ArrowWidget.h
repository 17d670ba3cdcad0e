#pragma once

#include <QWidget>

class QLabel;

// A black tooltip-like bubble with an arrow on one side, placed by its arrow's tip.
class ArrowWidget : public QWidget
{
    Q_OBJECT
public:
    enum Direction { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    explicit ArrowWidget(QWidget* parent = nullptr);

    void setArrowOffset(int offset);
    void setArrowSize(int width, int height);
    void setText(const QString& text);
    void setTextStyleSheet(const QString& styleSheet);
    void setDirection(int direction);
    QString text() const;
    void setTextMaximumWidth(int width);
    // Moves the window so that the arrow's tip lands on (x, y).
    void moveArrowTo(int x, int y);

    // Where the window goes so that the tip lands on `tip`, for a label at `label` inside it.
    static QPoint windowPosForTip(QPoint tip, const QRect& label, int direction, int offset, int arrowWidth,
                                  int arrowHeight);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_offset = 50;
    int m_arrowWidth = 20;
    int m_arrowHeight = 10;
    int m_direction = Top;
    QLabel* m_label = nullptr;
};
