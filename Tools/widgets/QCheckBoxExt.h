#pragma once

#include <QCheckBox>

// Check box whose mouse presses can be blocked while its owner decides.
class QCheckBoxExt : public QCheckBox
{
    Q_OBJECT
public:
    explicit QCheckBoxExt(QWidget* parent = nullptr);

    void setClickBlocked(bool blocked) { m_clickBlocked = blocked; }
    bool isClickBlocked() const { return m_clickBlocked; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_clickBlocked = false;
};
