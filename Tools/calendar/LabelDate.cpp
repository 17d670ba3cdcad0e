/*
 * Gives each grid cell its number, its look and its enabled state from the date it stands for and
 * the marked date. The constructors choose a style once and applyStyle turns it into a style
 * sheet, so a new marked date needs new cells. The popups therefore drop the old cells through
 * discardCells and build others.
 */
#include "Tools/calendar/LabelDate.h"

#include "Tools/calendar/CalendarClock.h"

#include <QGridLayout>


namespace {
// Appended last, so a disabled cell turns white and grey even if it is marked, and its background
// also wins over the hover rule.
const char* const DisabledRule = "QLabel:disabled{background-color:white;color:gray;}";

QString styleSheetFor(LabelDate::Style style)
{
    switch (style) {
    case LabelDate::Marked:
        return QStringLiteral("QLabel{background-color:rgb(0,170,255);color:white;border-radius:14px;font-size:14px;}")
            + QLatin1String(DisabledRule);
    case LabelDate::Normal:
        return QStringLiteral("QLabel{background-color:white;color:black;border-radius:14px;font-size:14px;}"
                              "QLabel:hover{background-color:rgba(8,148,247,0.1);border:1px solid #0894F7;"
                              "border-radius:14px;}")
            + QLatin1String(DisabledRule);
    case LabelDate::DisabledOnly:
        break;
    }
    return QStringLiteral("QLabel{font-size:14px;}") + QLatin1String(DisabledRule);
}
}

LabelDate::LabelDate(QWidget* parent, int kind) : QLabel(parent), m_kind(kind)
{
    applyStyle(kind == Marked ? Marked : kind == Normal ? Normal : DisabledOnly);
}

LabelDate::LabelDate(QWidget* parent, QDate day, QDate marked)
    : QLabel(parent), m_date(day), m_referenceDate(marked)
{
    setText(QString::number(day.day()));
    applyStyle(day == marked ? Marked : Normal);
}

LabelDate::LabelDate(QWidget* parent, bool monthCell, QDate date, QDate marked)
    : QLabel(parent), m_date(date), m_referenceDate(marked), m_monthCell(monthCell)
{
    if (monthCell) {
        setText(QString::number(date.month()));
        // The month alone is compared, so the caller must pass a date of the marked year. This
        // test comes before the one against today, so a marked month later than today stays
        // enabled.
        if (date.month() == marked.month()) {
            applyStyle(Marked);
        } else if (date > CalendarClock::today()) {
            applyStyle(DisabledOnly);
            // The style only describes the disabled look; this call is what stops the presses.
            setEnabled(false);
        } else {
            applyStyle(Normal);
        }
        return;
    }
    setText(QString::number(date.day()));
    if (date == marked)
        applyStyle(Marked);
    else if (date.year() == marked.year() && date.month() == marked.month())
        applyStyle(Normal);
    else
        applyStyle(DisabledOnly);
}

void LabelDate::applyStyle(Style style)
{
    m_style = style;
    setFixedSize(28, 28);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(styleSheetFor(style));
}

void LabelDate::mousePressEvent(QMouseEvent*) { emit pressed(); }

void LabelDate::discardCells(QList<LabelDate*>& cells, QGridLayout* grid)
{
    for (LabelDate* cell : qAsConst(cells)) {
        grid->removeWidget(cell);
        // Hidden at once, since the cell stays a child of the popup until the event loop deletes
        // it and would otherwise show beside its replacement.
        cell->hide();
        cell->deleteLater();
    }
    cells.clear();
}
