#include "Tools/widgets/TimeZoneComboBox.h"

#include "Tools/util/TimeZone.h"
#include "Tools/widgets/ToolTipComboDelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>

const QString TimeZoneComboBox::kDefaultZone = QStringLiteral("56");

TimeZoneComboBox::TimeZoneComboBox(QWidget* parent) : ComboBox(parent)
{
    setItemDelegate(new ToolTipComboDelegate(this));
    setMaxVisibleItems(8);
    const QList<TimeZoneEntry> zones = TimeZone::zoneList();
    for (int i = 0; i < zones.size(); ++i) {
        addItem(zones.at(i).second, zones.at(i).first);
        setItemData(i, zones.at(i).second, Qt::ToolTipRole);
        if (m_defaultIndex < 0 && zones.at(i).first == kDefaultZone)
            m_defaultIndex = i;
    }
    setCurrentIndex(m_defaultIndex);
    m_zoneId = kDefaultZone;
}

void TimeZoneComboBox::resetToDefault()
{
    setCurrentIndex(m_defaultIndex);
    m_zoneId = kDefaultZone;
}

void TimeZoneComboBox::selectZone(const QString& code)
{
    if (code.isEmpty()) {
        setCurrentIndex(m_defaultIndex);
        return;
    }
    const QList<TimeZoneEntry> zones = TimeZone::zoneList();
    for (int i = 0; i < zones.size(); ++i) {
        if (zones.at(i).first == code) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(m_defaultIndex);
}

QColor TimeZoneComboBox::frameColor() const
{
    const bool open = view() && view()->isVisible();
    return (m_hovered || open) ? QColor(QStringLiteral("#0894F7")) : QColor(199, 204, 218);
}

void TimeZoneComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());

    const QColor frame = frameColor();
    painter.setPen(QPen(frame, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(palette().button());
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 3, 3);

    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QString text = fontMetrics().elidedText(currentText(), Qt::ElideRight, width() - 20);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter, text);

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(width() - 20, 0, 20, height());
    arrow.palette.setColor(QPalette::ButtonText, frame);
    const bool open = view() && view()->isVisible();
    style()->drawPrimitive(open ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &painter,
                           this);
}

void TimeZoneComboBox::enterEvent(QEvent* event)
{
    ComboBox::enterEvent(event);
    m_hovered = true;
    update();
}

void TimeZoneComboBox::leaveEvent(QEvent* event)
{
    ComboBox::leaveEvent(event);
    m_hovered = false;
    update();
}
