/*
 * Wraps a page in a scrolling panel and lets the user drag it by its title bar. The owner puts the
 * page in with setContentWidget(), adjusts title, margins and bottom bar through the setters, and
 * listens to the two signals. A press records where it landed, and the moves that follow use that
 * to shift the panel.
 */
#include "Tools/widgets/RollWidget.h"
#include "ui_RollWidget.h"

#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

RollWidget::RollWidget(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::RollWidget>())
{
    initAppResources();
    ui->setupUi(this);
    ui->scrollArea->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:8px;background:transparent;border-radius:4px;}"
        "QScrollBar::handle:vertical{background:rgba(142,152,180,0.5);min-height:30px;border-radius:4px;}"
        "QScrollBar::add-line:vertical{height:2px;border:none;}"
        "QScrollBar::sub-line:vertical{height:2px;border:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;border-radius:20px;}"));
    ui->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The badge stays hidden until the owner shows it through iconLabel().
    ui->label_icon->hide();
}

RollWidget::~RollWidget() = default;

// The layout makes the page a child of the panel, which then deletes it. A second call adds
// another page and does not replace the first.
void RollWidget::setContentWidget(QWidget* page, bool showTitle, bool movable)
{
    ui->verticalLayout_2->addWidget(page);
    m_movable = movable;
    ui->widget_title->setVisible(showTitle);
}

void RollWidget::setTitle(const QString& text, int fontSize, int fontWeight, const QString& color)
{
    ui->label_title->setText(text);
    // Replaces the label's whole style sheet; 16, 500 and "red" give "font-size:
    // 16px;font-weight:500;color:red".
    ui->label_title->setStyleSheet(QStringLiteral("height: 24px;font-size: %1px;font-weight:%2;color:%3;line-height: 24px;")
                                       .arg(fontSize)
                                       .arg(fontWeight)
                                       .arg(color));
}

void RollWidget::setButtonText(const QString& text) { ui->pushButton->setText(text); }

void RollWidget::setTopMargin(int top) { ui->verticalLayout->setContentsMargins(0, top, 0, 0); }

void RollWidget::setBottomBarMargins(int top, int bottom)
{
    ui->horizontalLayout_3->setContentsMargins(0, top, 0, bottom);
}

void RollWidget::setTitleVisible(bool visible) { ui->widget_title->setVisible(visible); }

void RollWidget::setBottomVisible(bool visible) { ui->widget->setVisible(visible); }

void RollWidget::setScrollEnabled(bool enabled) { ui->scrollArea->verticalScrollBar()->setEnabled(enabled); }

void RollWidget::setShadow(bool shadow)
{
    if (!shadow)
        return;
    Utils::setFramelessShadow(this, 8, -4, 0, QColor(198, 213, 238, 127));
    // From here on close() deletes the panel, so it must be on the heap; the close button only
    // hides it.
    setAttribute(Qt::WA_DeleteOnClose, true);
}

QPushButton* RollWidget::button() const { return ui->pushButton; }
QLabel* RollWidget::iconLabel() const { return ui->label_icon; }
QLabel* RollWidget::titleLabel() const { return ui->label_title; }
QWidget* RollWidget::contentWidget() const { return ui->scrollAreaWidgetContents; }
QScrollArea* RollWidget::scrollArea() const { return ui->scrollArea; }

void RollWidget::on_pushButton_clicked() { emit signalBtnClicked(); }

void RollWidget::on_pushButton_close_clicked()
{
    // The signal goes out before hide(), so a directly connected slot must not delete the panel on
    // the spot; deleteLater() is fine.
    emit widgetClose();
    hide();
}

void RollWidget::mousePressEvent(QMouseEvent* event)
{
    // The panel drags by its title bar only; the window base's own drag stays out.
    m_pressPos = event->pos();
    m_pressedOnTitle = ui->widget_title->isVisible() && ui->widget_title->geometry().contains(event->pos());
    QWidget::mousePressEvent(event);
}

void RollWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_movable && m_pressedOnTitle)
        move(mapToParent(event->pos()) - m_pressPos);
    QWidget::mouseMoveEvent(event);
}

void RollWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // A QWidget subclass with its own paintEvent() gets its style sheet background only by drawing
    // PE_Widget.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setPen(QColor(142, 152, 180, 65));
    painter.drawLine(1, 0, 1, height());
}
