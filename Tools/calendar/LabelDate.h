#pragma once

#include <QDate>
#include <QLabel>
#include <QList>

class QGridLayout;

// One round 28 x 28 cell of the day and month grids. It knows the day (or the first day of the month)
// it stands for and the marked date it was built against, and reports any mouse press.
class LabelDate : public QLabel
{
    Q_OBJECT
public:
    enum Style { Marked = 1, Normal = 2, DisabledOnly = 3 };

    // A blank cell of the given look: 1 marked, 2 normal, anything else disabled-only.
    LabelDate(QWidget* parent, int kind);
    // A day cell of the day grid.
    LabelDate(QWidget* parent, QDate day, QDate marked);
    // A month cell (monthCell set) of the month grid; months after today cannot be picked.
    LabelDate(QWidget* parent, bool monthCell, QDate date, QDate marked);

    QDate date() const { return m_date; }
    QDate referenceDate() const { return m_referenceDate; }
    int kind() const { return m_kind; }
    bool isMonthCell() const { return m_monthCell; }
    Style style() const { return m_style; }

    // Takes the cells out of their grid and deletes them once control returns to the event loop: a cell
    // may be the sender of the press that led here.
    static void discardCells(QList<LabelDate*>& cells, QGridLayout* grid);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyStyle(Style style);

    QDate m_date;
    QDate m_referenceDate;
    int m_kind = 0;
    bool m_monthCell = false;
    Style m_style = Normal;
};
