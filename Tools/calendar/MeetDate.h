#pragma once

#include "Tools/calendar/DatePopup.h"

#include <QDate>
#include <QList>

class LabelDate;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The day popup of a date field: a year choice, the month name, month arrows and a grid of six weeks
// that starts on the Sunday before the month's first day (a week earlier when the first is a Sunday).
class MeetDate : public DatePopup
{
    Q_OBJECT
public:
    static constexpr int GridRows = 6;
    static constexpr int GridColumns = 7;

    MeetDate(QWidget* parent, QDate date);

    // Shows date's month; with mark, date also becomes the marked and the picked date.
    void setDate(QDate date, bool mark);
    void setMinimumDate(QDate date) { m_minimumDate = date; }
    QDate markedDate() const { return m_markedDate; }
    QDate shownDate() const { return m_shownDate; }
    QDate minimumDate() const { return m_minimumDate; }
    // The 42 cells, row by row.
    const QList<LabelDate*>& cells() const { return m_cells; }
    QLabel* monthLabel() const { return m_monthLabel; }
    QGridLayout* dayGrid() const { return m_dayGrid; }

    // The first day the grid shows for a month.
    static QDate gridStart(QDate dayOfMonth);

public slots:
    void onComboBoxChanged(const QString& text) override;
    void onLeftBtnClicked();
    void onRightBtnClicked();

private:
    void initUi(QDate date);
    // The month label and the two month arrows after the year choice.
    void addMonthSwitch(QHBoxLayout* header);
    QPushButton* addArrow(QHBoxLayout* header, const QString& image, const QString& name);
    // Row 0 of the grid: the weekday heads, Sunday first.
    void addWeekdayHeads();
    void showMonth(int year, int month);

    QDate m_markedDate;
    QDate m_shownDate;
    QDate m_minimumDate{1900, 1, 1};
    QList<LabelDate*> m_cells;
    QLabel* m_monthLabel = nullptr;
    QGridLayout* m_dayGrid = nullptr;
};
