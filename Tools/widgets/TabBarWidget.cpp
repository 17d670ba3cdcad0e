/*
 * Shows a tab's icon and title and turns clicks into signals, leaving it to the receiver to
 * switch, close or float the page. The two button slots follow Qt's on_object_signal naming,
 * through which setupUi connects them. One colour is used twice: in the labels' style sheets and
 * in paintEvent for the area around them.
 */
#include "Tools/widgets/TabBarWidget.h"
#include "ui_TabBarWidget.h"

#include "Tools/util/AppResources.h"

#include <QPainter>

namespace {
const char* const ToolTipStyle = "QToolTip{border:1px solid rgb(118, 118, 118); background-color: #000000; "
                                 "color:#ffffff; font-size:12px;width: 100px;}";
}

TabBarWidget::TabBarWidget(const QPixmap& icon, const QString& title, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TabBarWidget>())
{
    initAppResources();
    ui->setupUi(this);
    ui->label_icon->setPixmap(icon);
    setTitle(title);
    setDocked(true);
    setFixedHeight(32);
}

TabBarWidget::~TabBarWidget() = default;

void TabBarWidget::setTitle(const QString& title)
{
    ui->label_title->setText(title);
    ui->label_title->setToolTip(title);
}

QString TabBarWidget::title() const { return ui->label_title->text(); }

void TabBarWidget::setColor(const QColor& colour)
{
    m_colour = colour;
    const QString fill = QStringLiteral("QLabel{color:white;background-color:rgb(%1,%2,%3);}")
                             .arg(colour.red())
                             .arg(colour.green())
                             .arg(colour.blue());
    ui->label_icon->setStyleSheet(fill);
    // A tooltip takes over the style sheet of its widget, so the tooltip rules must be appended
    // again with each new fill.
    ui->label_title->setStyleSheet(fill + QLatin1String(ToolTipStyle));
    update();
}

void TabBarWidget::setButtonsVisible(bool visible)
{
    ui->pushButton_popup->setVisible(visible);
    ui->pushButton_close->setVisible(visible);
}

// isHidden reads the button's own flag; isVisible would also be false whenever a parent is not
// shown.
bool TabBarWidget::buttonsVisible() const { return !ui->pushButton_close->isHidden(); }

void TabBarWidget::setDocked(bool docked)
{
    m_floating = !docked;
    if (docked)
        ui->horizontalSpacer_lead->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    else
        ui->horizontalSpacer_lead->changeSize(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A spacer's changed size takes effect only after its layout is invalidated.
    ui->horizontalLayout->invalidate();
}

void TabBarWidget::on_pushButton_popup_clicked() { emit sigPopup(); }

void TabBarWidget::on_pushButton_close_clicked() { emit sigClose(); }

void TabBarWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A docked header reports the release of any mouse button that reaches it.
    if (!m_floating)
        emit sigRelease();
}

void TabBarWidget::paintEvent(QPaintEvent*)
{
    // Until setColor supplies a valid colour, nothing is painted here.
    if (!m_colour.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
}
