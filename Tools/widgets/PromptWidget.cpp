/*
 * Shows a title and a text in a form and paints the bubble behind them by hand. The setters only
 * pass values to the labels, so call fitToTitle() after them: it takes the size from the current
 * texts, and painting follows from that size.
 */
#include "Tools/widgets/PromptWidget.h"
#include "ui_PromptWidget.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
// The text's widest natural line in a bubble that is not widened for its title.
constexpr int kContentMaximumWidth = 380;
}

PromptWidget::PromptWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::PromptWidget>())
{
    ui->setupUi(this);
}

PromptWidget::~PromptWidget() = default;

void PromptWidget::setTitle(const QString& title) { ui->label_title->setText(title); }

void PromptWidget::setContent(const QString& content) { ui->label_Content->setText(content); }

void PromptWidget::setTitleVisible(bool visible) { ui->label_title->setVisible(visible); }

void PromptWidget::setContentMinimumWidth(int width) { ui->label_Content->setMinimumWidth(width); }

void PromptWidget::fitToTitle(int limit)
{
    ui->label_Content->setMaximumWidth(kContentMaximumWidth);
    adjustSize();
    // isHidden() holds for a title hidden by setTitleVisible(false) even while the bubble itself
    // is not shown yet.
    if (ui->label_title->isHidden() || ui->label_title->text().isEmpty())
        return;
    ui->label_title->ensurePolished();
    const QMargins margins = layout()->contentsMargins();
    // With a 420 px title and side margins of 20, need is 461; a limit of 400 cuts it to 400.
    int need = ui->label_title->fontMetrics().horizontalAdvance(ui->label_title->text()) + margins.left()
               + margins.right() + 1;
    if (limit > 0)
        need = qMin(need, limit);
    if (need <= width())
        return;
    // The cap must go first, or the text would stay at 380 px inside the wider bubble.
    ui->label_Content->setMaximumWidth(QWIDGETSIZE_MAX);
    // heightForWidth() gives -1 when the layout has no width-dependent height; the size hint then
    // serves.
    const int height = heightForWidth(need);
    resize(need, height > 0 ? height : sizeHint().height());
}

void PromptWidget::on_pushButton_clicked() { emit wantClose(); }

void PromptWidget::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    const int a = ArrowHeight;
    const int r = CornerRadius;
    const int x0 = arrowLeft(w);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath fill;
    fill.addRoundedRect(QRectF(0, a, w, h - a), r, r);
    QPainterPath arrow;
    arrow.moveTo(x0, a);
    // ArrowWidth is 12, so in a 300 px bubble the arrow runs from x 144 to 156 with its tip at
    // 150.
    arrow.lineTo(x0 + ArrowWidth / 2, 0);
    arrow.lineTo(x0 + ArrowWidth, a);
    arrow.closeSubpath();
    fill = fill.united(arrow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(fill);

    QPainterPath outline;
    outline.moveTo(x0, a);
    outline.lineTo(x0 + ArrowWidth / 2, 0);
    outline.lineTo(x0 + ArrowWidth, a);
    outline.lineTo(w - r, a);
    // The corners go clockwise, each a -90 degree sweep; arcTo() draws the straight edge up to the
    // arc's start itself.
    outline.arcTo(QRectF(w - 2 * r, a, 2 * r, 2 * r), 90, -90);
    outline.arcTo(QRectF(w - 2 * r, h - 2 * r, 2 * r, 2 * r), 0, -90);
    outline.arcTo(QRectF(0, h - 2 * r, 2 * r, 2 * r), 270, -90);
    outline.arcTo(QRectF(0, a, 2 * r, 2 * r), 180, -90);
    outline.closeSubpath();
    painter.setPen(QPen(Qt::lightGray, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}
