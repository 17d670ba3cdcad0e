#include "Meet/ItemHistoryNum.h"
#include "ui_ItemHistoryNum.h"

#include "Tools/util/Utils.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

ItemHistoryNum::ItemHistoryNum(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ItemHistoryNum>())
{
    ui->setupUi(this);
    setMouseTracking(true);
    // The topic is measured once, when the row is filled: its label has its width from the start.
    ensurePolished();
    ui->labelTopic->ensurePolished();
    layout()->activate();
}

ItemHistoryNum::~ItemHistoryNum() = default;

void ItemHistoryNum::setData(const QPair<QString, QString>& numberAndTopic)
{
    m_topic = numberAndTopic.second;
    // Font metrics are in logical pixels, as the label's width is: no scaling by the device pixel ratio.
    const QFontMetrics metrics(ui->labelTopic->font());
    const QString shown = metrics.elidedText(m_topic, Qt::ElideRight, ui->labelTopic->width());
    ui->labelTopic->setText(shown);
    // The topic may look like markup; the tip shows it as typed. The whole row tells it, the topic too.
    const QString tip = shown != m_topic ? Utils::plainToolTip(m_topic) : QString();
    ui->labelTopic->setToolTip(tip);
    setToolTip(tip);
    ui->labelNum->setText(Utils::formatMeetingNumber(numberAndTopic.first));
}

QString ItemHistoryNum::number() const { return ui->labelNum->text(); }

void ItemHistoryNum::enterEvent(QEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void ItemHistoryNum::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void ItemHistoryNum::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_hovered)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(142, 152, 180, 51));
    painter.drawRoundedRect(rect(), 4, 4, Qt::AbsoluteSize);
}
