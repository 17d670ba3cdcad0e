#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class LabelDate;
class QComboBox;
class QGridLayout;
class QLabel;

// The day popup of a date field: a year choice, the month name, month arrows and a grid of six weeks
// that starts on the Sunday before the month's first day (a week earlier when the first is a Sunday).
class MeetDate : public QDialog
{
    Q_OBJECT
public:
    static constexpr int GridRows = 6;
    static constexpr int GridColumns = 7;

    MeetDate(QWidget* parent, QDate date);

    // Shows date's month; with mark, date also becomes the marked and the picked date.
    void setDate(QDate date, bool mark);
    void setMinimumDate(QDate date) { m_minimumDate = date; }
    QDate selectedDate() const { return m_pickedDate; }
    QDate markedDate() const { return m_markedDate; }
    QDate shownDate() const { return m_shownDate; }
    QDate minimumDate() const { return m_minimumDate; }
    // The 42 cells, row by row.
    const QList<LabelDate*>& cells() const { return m_cells; }
    QComboBox* yearCombo() const { return m_yearCombo; }
    QLabel* monthLabel() const { return m_monthLabel; }
    QGridLayout* dayGrid() const { return m_dayGrid; }

    // The first day the grid shows for a month.
    static QDate gridStart(QDate dayOfMonth);

signals:
    void clickedSignal();
    void hideSignal();

public slots:
    void onLabelDateClicked();
    void onComboBoxChanged(const QString& text);
    void onLeftBtnClicked();
    void onRightBtnClicked();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void initUi(QDate date);
    void showMonth(int year, int month);

    QDate m_pickedDate;
    QDate m_markedDate;
    QDate m_shownDate;
    QDate m_minimumDate{1900, 1, 1};
    QList<LabelDate*> m_cells;
    QComboBox* m_yearCombo = nullptr;
    QLabel* m_monthLabel = nullptr;
    QGridLayout* m_dayGrid = nullptr;
};
