/*
 * Fills a combo box from the fixed zone list, draws the closed box itself and widens the popup to
 * fit its longest row. Rows are added in list order, so a zone's position in the list is also its
 * combo index, and selectZone relies on that. The selection and the stored m_zoneId are separate
 * state: the constructor and resetToDefault set both, while picking or selecting a zone changes
 * only the index.
 */
#include "Tools/widgets/TimeZoneComboBox.h"

#include "Tools/util/TimeZone.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/ToolTipComboDelegate.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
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
        // Keeps the first match only. If the list lacks the default code, the index stays -1 and
        // setCurrentIndex(-1) leaves nothing selected.
        if (m_defaultIndex < 0 && zones.at(i).first == kDefaultZone)
            m_defaultIndex = i;
    }
    setCurrentIndex(m_defaultIndex);
    m_zoneId = kDefaultZone;
    // Connected after filling, so adding rows does not run the slot; the call below sets the first
    // tool tip.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TimeZoneComboBox::updateToolTip);
    updateToolTip();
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

QRect TimeZoneComboBox::editField() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString TimeZoneComboBox::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, editField().width());
}

void TimeZoneComboBox::updateToolTip()
{
    // The elision depends on the box's width, which is why resizeEvent calls this as well as an
    // index change.
    const QString shown = shownText();
    setToolTip(shown == currentText() ? QString() : Utils::plainToolTip(currentText()));
}

void TimeZoneComboBox::showPopup()
{
    // The base call comes first because the popup must be open before its width and geometry can
    // be measured.
    ComboBox::showPopup();
    QAbstractItemView* list = view();
    QWidget* popup = list ? list->window() : nullptr;
    // If the list had no window of its own, the resizing below would hit the window this box sits
    // in.
    if (!popup || popup == window())
        return;
    // The rows draw their zone 2 px in from each side of what the list shows.
    int longest = 0;
    const QFontMetrics metrics = list->fontMetrics();
    for (int row = 0; row < count(); ++row)
        longest = qMax(longest, metrics.horizontalAdvance(itemText(row)));
    // The last term is what surrounds the viewport, such as borders or a scroll bar: with a
    // longest text of 300 px, a 200 px popup and a 180 px viewport, 300 + 4 + 20 = 324 px are
    // wanted.
    const int wanted = longest + 4 + (popup->width() - list->viewport()->width());
    if (wanted <= popup->width())
        return;
    QRect frame = popup->geometry();
    frame.setWidth(wanted);
    const QScreen* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // The width is capped before any move, so that a popup pulled back from the right edge still
    // fits at the left.
    if (frame.width() > area.width())
        frame.setWidth(area.width());
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    popup->setGeometry(frame);
}

void TimeZoneComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());

    const QColor frame = frameColor();
    painter.setPen(QPen(frame, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(palette().button());
    // Inset by 1 px so that the outline is not cut off at the widget's edge.
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 3, 3);

    // Elided to the field it is drawn in, so that the "…" is drawn whole.
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(editField(), Qt::AlignLeft | Qt::AlignVCenter, shownText());

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(width() - 20, 0, 20, height());
    arrow.palette.setColor(QPalette::ButtonText, frame);
    const bool open = view() && view()->isVisible();
    style()->drawPrimitive(open ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &painter,
                           this);
}

void TimeZoneComboBox::resizeEvent(QResizeEvent* event)
{
    ComboBox::resizeEvent(event);
    updateToolTip();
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
