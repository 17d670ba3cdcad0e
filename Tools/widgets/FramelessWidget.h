#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVector>

class QWidget;

// Lets a frameless window be moved by dragging its inside and resized by dragging its edges and
// corners (a band of `padding` pixels), through an event filter on the window.
class FramelessWidget : public QObject
{
    Q_OBJECT
public:
    enum Area { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, AreaCount };

    explicit FramelessWidget(QObject* parent = nullptr);

    QRect areaRect(Area area) const { return m_areas.at(area); }

public slots:
    void setPadding(int padding) { m_padding = padding; }
    void setMoveEnable(bool enabled) { m_moveEnabled = enabled; }
    void setResizeEnable(bool enabled) { m_resizeEnabled = enabled; }
    // Works once: the first widget stays.
    void setWidget(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateAreas();
    void hoverMove(const QPoint& pos);

    int m_padding = 8;
    bool m_moveEnabled = true;
    bool m_resizeEnabled = true;
    QPointer<QWidget> m_widget;
    bool m_pressedForMove = false;
    QPoint m_pressPos;
    QRect m_pressGeometry;
    QVector<bool> m_pressedAreas = QVector<bool>(AreaCount, false);
    QVector<QRect> m_areas = QVector<QRect>(AreaCount, QRect(0, 0, 0, 0));
};
