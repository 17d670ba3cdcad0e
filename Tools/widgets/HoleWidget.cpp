/*
 * Paints a translucent layer with a rounded opening and keeps a prompt widget placed below it.
 * setHoleRect sizes and moves the prompt; closing the prompt emits the step held at that moment.
 */
#include "Tools/widgets/HoleWidget.h"
#include "ui_HoleWidget.h"

#include "Tools/widgets/PromptWidget.h"

#include <QPainter>
#include <QPainterPath>

HoleWidget::HoleWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::HoleWidget>())
{
    ui->setupUi(this);
    m_prompt = new PromptWidget(this);
    m_prompt->show();
    connect(m_prompt, &PromptWidget::wantClose, this, [this] { emit wantGo(m_step); });
}

HoleWidget::~HoleWidget() = default;

// Centres the prompt on the hole, even when it is wider: a hole at (100, 50) sized 60x20, a prompt
// 100 wide and gap 4 give (80, 73), as QRect::bottom() is 69.
QPoint HoleWidget::promptPosition(const QRect& hole, QSize prompt, int gap)
{
    return QPoint(hole.left() + (hole.width() - prompt.width()) / 2, hole.bottom() + gap);
}

void HoleWidget::setHoleRect(const QRect& hole)
{
    m_hole = hole;
    // Sized before the move, because the position depends on the prompt's final size.
    m_prompt->fitToTitle(width());
    m_prompt->move(promptPosition(m_hole, m_prompt->size(), m_gap));
}

void HoleWidget::setPromptTitle(const QString& title) { m_prompt->setTitle(title); }

void HoleWidget::setPromptContent(const QString& content) { m_prompt->setContent(content); }

void HoleWidget::setPromptTitleVisible(bool visible) { m_prompt->setTitleVisible(visible); }

void HoleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath dimmed;
    dimmed.addRect(rect());
    if (!m_hole.isNull()) {
        QPainterPath hole;
        hole.addRoundedRect(m_hole, HoleRadius, HoleRadius);
        dimmed = dimmed.subtracted(hole);
    }
    painter.fillPath(dimmed, QColor(0, 0, 0, DimAlpha));
}
