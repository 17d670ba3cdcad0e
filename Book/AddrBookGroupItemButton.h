#pragma once

#include <QPushButton>

// The "more" button of a group row: its hover look follows the cursor through the `isHovered` property,
// and also drops when the cursor leaves it while a popup holds the mouse.
class AddrBookGroupItemButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered WRITE setHovered NOTIFY hoverStateChanged)
public:
    explicit AddrBookGroupItemButton(QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered);

signals:
    void hoverStateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};
