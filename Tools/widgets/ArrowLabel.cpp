/*
 * Shows the icon and, while the pointer is over it, moves the bubble into place and shows it;
 * leaving hides it again.
 */
#include "Tools/widgets/ArrowLabel.h"

#include "Tools/util/AppResources.h"

ArrowLabel::ArrowLabel(QWidget* parent) : QLabel(parent)
{
    initAppResources();
    setStyleSheet(QStringLiteral("QLabel{border-image: url(:/res/tools/buddle.png);}"));
    setFixedSize(16, 16);
    m_tips.showPersonalNumberHelp();
}

void ArrowLabel::setTipText(const QString& text, int width, int height, const QString& imagePath, int leftMargin)
{
    m_tips.setTips(text, QSize(width, height), imagePath,
                   QStringLiteral("font-size: 14px;font-weight: 400;color: #FFFFFF;line-height: 22px;border:none;"),
                   QMargins(leftMargin, 0, 0, 10));
}

void ArrowLabel::enterEvent(QEvent* event)
{
    QLabel::enterEvent(event);
    const QPoint p = mapToGlobal(QPoint(0, 0));
    // 8 is half the icon's width: for an icon at x 500 and a 200 px bubble, the left edge is 500 -
    // 100 + 8 = 408, centring both on 508.
    m_tips.move(p.x() - m_tips.width() / 2 + 8, p.y() - m_tips.height());
    m_tips.show();
}

void ArrowLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    m_tips.hide();
}
