/*
 * Shows the twelve months of one year as two rows of six cells. setDate rebuilds them for the
 * constructor, for outside callers and for a year chosen in the combo.
 */
#include "Tools/calendar/PreMeetDate.h"

#include "Tools/calendar/CalendarClock.h"
#include "Tools/calendar/LabelDate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

PreMeetDate::PreMeetDate(QWidget* parent, QDate date) : DatePopup(parent), m_markedDate(date)
{
    initUi();
    setFixedSize(282, 171);
    setDate(date);
}

void PreMeetDate::initUi()
{
    m_monthGrid = new QGridLayout;
    QList<QPair<QString, QVariant>> years;
    // Newest year first, so index 0, which layOut selects, is the current year. In 2024 the list
    // is 2024, 2023, 2022.
    for (int year = CalendarClock::today().year(); year >= FirstYear; --year)
        years.append({QString::number(year) + tr("年"), QVariant()});
    QHBoxLayout* header =
        layOut(QStringLiteral("background-color:white; border-radius:4px; border:1px solid rgba(142, 152, 180, 0.50);"),
               QStringLiteral("QComboBox QAbstractItemView::item{height:35px;}"), years, m_monthGrid);
    header->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void PreMeetDate::setDate(QDate date)
{
    if (!date.isValid())
        date = CalendarClock::today();
    LabelDate::discardCells(m_cells, m_monthGrid);

    const QString year = QString::number(date.year());
    for (int i = 0; i < m_yearCombo->count(); ++i) {
        if (m_yearCombo->itemText(i).startsWith(year)) {
            // Without the blocker the combo's handler would call setDate again from in here and
            // add twelve cells of its own before the loop below adds another twelve.
            const QSignalBlocker blocker(m_yearCombo);
            m_yearCombo->setCurrentIndex(i);
            break;
        }
    }
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 6; ++c)
            addCell(new LabelDate(this, true, QDate(date.year(), 6 * r + c + 1, 1), date), m_monthGrid, r, c, m_cells);
    }
}

void PreMeetDate::onComboBoxChanged(const QString& text)
{
    const int year = text.left(4).toInt();
    // The chosen year is shown with 1 January as the reference, so January is the marked cell.
    if (year > 0)
        setDate(QDate(year, 1, 1));
}
