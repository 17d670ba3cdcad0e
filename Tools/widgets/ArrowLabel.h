#pragma once

#include "Tools/widgets/PasswordTips.h"

#include <QLabel>

// A 16 px information icon that shows its explanation bubble above itself while hovered.
class ArrowLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ArrowLabel(QWidget* parent = nullptr);

    // Fills the bubble: the text, the bubble's size, its image and the image's left margin.
    void setTipText(const QString& text, int width, int height, const QString& imagePath, int leftMargin);
    PasswordTips& tips() { return m_tips; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Its own top-level window.
    PasswordTips m_tips;
};
