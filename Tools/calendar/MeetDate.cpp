/*
 * Shows one month as 42 day cells and moves between months by arrow or year choice. Both routes go
 * through showMonth to setDate, which is the one place that rebuilds the cells and updates the
 * header. The shown date moves with this browsing, while the marked date and the picked date stay
 * as they are until setDate is called with mark or a cell is pressed. initUi must run before
 * setDate, which uses the combo, the label and the grid made there.
 */
#include "Tools/calendar/MeetDate.h"

#include "Tools/calendar/CalendarClock.h"
#include "Tools/calendar/LabelDate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
const char* const HeaderTextStyle = "color:black;font-weight:bold;font-size:16px;";

// Keeps the day inside the target month: day 31 asked for in February 2023 becomes min(31, 28),
// the 28th, where QDate(2023, 2, 31) would be invalid.
QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(day, first.daysInMonth()));
}
}

MeetDate::MeetDate(QWidget* parent, QDate date) : DatePopup(parent), m_markedDate(date)
{
    initUi(date);
    setFixedSize(320, 360);
    // Not marked here: the constructor has already set the marked date, and the picked date stays
    // invalid until a press.
    setDate(date, false);
}

void MeetDate::initUi(QDate date)
{
    m_dayGrid = new QGridLayout;
    QList<QPair<QString, QVariant>> years;
    // The number is stored beside the text so that setDate can find the year with findData,
    // whatever the translated suffix is.
    for (int year : {date.year(), date.year() + 1})
        years.append({QString::number(year) + tr("年"), year});
    QHBoxLayout* header = layOut(QStringLiteral("background-color:white;border: 1px solid #C6CBD9;border-radius: 4px;"),
                                 QStringLiteral("QComboBox QAbstractItemView::item{height:40px;}"
                                                "QComboBox QAbstractItemView::item:selected{"
                                                "background-color:rgba(8, 148, 247, 0.2);color:black;}"),
                                 years, m_dayGrid);
    addMonthSwitch(header);
    addWeekdayHeads();
}

void MeetDate::addMonthSwitch(QHBoxLayout* header)
{
    m_monthLabel = new QLabel(this);
    m_monthLabel->setFixedSize(120, 28);
    m_monthLabel->setAlignment(Qt::AlignCenter);
    m_monthLabel->setStyleSheet(
        QStringLiteral("%1border-radius:14px;border:none;").arg(QLatin1String(HeaderTextStyle)));
    header->addWidget(m_monthLabel);
    header->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(addArrow(header, QStringLiteral(":/icon-left.png"), QStringLiteral("pushButton_left")), &QPushButton::clicked, this,
            &MeetDate::onLeftBtnClicked);
    connect(addArrow(header, QStringLiteral(":/icon-right.png"), QStringLiteral("pushButton_right")), &QPushButton::clicked,
            this, &MeetDate::onRightBtnClicked);
}

QPushButton* MeetDate::addArrow(QHBoxLayout* header, const QString& image, const QString& name)
{
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    button->setFixedSize(16, 16);
    button->setFlat(true);
    // The arrows take no focus, so a click on one leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1);border:none;}").arg(image));
    header->addWidget(button);
    return button;
}

void MeetDate::addWeekdayHeads()
{
    const QStringList heads{tr("日"), tr("一"), tr("二"), tr("三"), tr("四"), tr("五"), tr("六")};
    for (int c = 0; c < heads.size(); ++c) {
        auto* head = new QLabel(heads.at(c), this);
        head->setFixedSize(28, 28);
        head->setAlignment(Qt::AlignCenter);
        head->setStyleSheet(QStringLiteral("color:gray;font-size:12px;border:none;"));
        m_dayGrid->addWidget(head, 0, c);
    }
}

QDate MeetDate::gridStart(QDate dayOfMonth)
{
    const QDate first(dayOfMonth.year(), dayOfMonth.month(), 1);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. A month that starts on a Wednesday goes
    // back 3 days to Sunday; one that starts on a Sunday goes back 7. At most 7 leading days and
    // 31 days of the month make 38, so 42 cells hold any month.
    return first.addDays(-first.dayOfWeek());
}

void MeetDate::setDate(QDate date, bool mark)
{
    // An invalid date changes nothing, so the month shown before stays.
    if (!date.isValid())
        return;
    if (mark) {
        m_pickedDate = date;
        m_markedDate = date;
    }
    m_shownDate = date;
    const int yearIndex = m_yearCombo->findData(date.year());
    if (yearIndex >= 0) {
        // The combo's own change handler would show the same month again.
        const QSignalBlocker blocker(m_yearCombo);
        m_yearCombo->setCurrentIndex(yearIndex);
    }
    m_monthLabel->setText(QString::number(date.month()) + tr("月"));

    LabelDate::discardCells(m_cells, m_dayGrid);
    const QDate start = gridStart(date);
    for (int r = 1; r <= GridRows; ++r) {
        for (int c = 0; c < GridColumns; ++c) {
            // Row 0 holds the weekday heads, hence r - 1: row 3, column 2 is 7 * 2 + 2 = 16 days
            // after the start.
            auto* cell = new LabelDate(this, start.addDays(7 * (r - 1) + c), m_markedDate);
            // The minimum is read only while cells are built, so a new minimum date shows at the
            // next setDate.
            if (cell->date() < m_minimumDate)
                cell->setEnabled(false);
            addCell(cell, m_dayGrid, r, c, m_cells);
        }
    }
}

void MeetDate::showMonth(int year, int month)
{
    // The day is carried along and clamped, and the clamped day is then kept: from 31 January to
    // 28 February, then to 28 March.
    setDate(clampedDate(year, month, m_shownDate.day()), false);
}

void MeetDate::onLeftBtnClicked()
{
    const QDate previous = QDate(m_shownDate.year(), m_shownDate.month(), 1).addMonths(-1);
    // Compared by year and month only, so the month that contains the minimum date can still be
    // reached; its earlier days are disabled one by one.
    if (previous.year() < m_minimumDate.year()
        || (previous.year() == m_minimumDate.year() && previous.month() < m_minimumDate.month()))
        return;
    showMonth(previous.year(), previous.month());
}

void MeetDate::onRightBtnClicked()
{
    const QDate next = QDate(m_shownDate.year(), m_shownDate.month(), 1).addMonths(1);
    // The last month reachable by arrow is December of next year, counted from the clock and not
    // from the date the popup was built with.
    if (next.year() > CalendarClock::today().year() + 1)
        return;
    showMonth(next.year(), next.month());
}

void MeetDate::onComboBoxChanged(const QString& text)
{
    // A format without month and day parses to 1 January, so only the year is taken from it; the
    // month comes from the shown date.
    const QDate year = QDate::fromString(text, QStringLiteral("yyyy") + tr("年"));
    if (!year.isValid() || !m_shownDate.isValid())
        return;
    showMonth(year.year(), m_shownDate.month());
}
