#pragma once

#include <QColor>
#include <QSize>
#include <QTimer>
#include <QWidget>

// Animated on/off switch: a rounded track and a round thumb that slides to the right when on.
class SwitchControl : public QWidget
{
    Q_OBJECT
public:
    explicit SwitchControl(QWidget* parent = nullptr);

    bool isToggled() const { return m_checked; }
    // Sets the state and slides the thumb there; no signal.
    void setToggled(bool checked);
    void setBackgroundColor(const QColor& colour);
    void setCheckedColor(const QColor& colour);
    void setDisabledColor(const QColor& colour);

    // 2 × (height + margin) by height + 2 × margin: 38 × 22.
    QSize designSize() const;
    QSize designMinimumSize() const { return designSize(); }
    double thumbX() const { return m_x; }
    bool isAnimating() const { return m_timer.isActive(); }

signals:
    void toggled(bool checked);

public slots:
    void onTimeout();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_checked = false;
    QColor m_background = QColor(142, 152, 180, 63);
    QColor m_checkedColor = QColor(8, 148, 247, 51);
    QColor m_disabledColor = QColor(198, 213, 238, 127);
    QColor m_thumbColor = QColor(255, 255, 255);
    QColor m_checkedThumbColor = QColor(8, 148, 247);
    double m_radius = 8.0;
    double m_x = 0;
    double m_y = 0;
    short m_height = 16;
    short m_margin = 3;
    QTimer m_timer;
};
