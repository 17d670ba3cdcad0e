#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class LabelDate;
class QComboBox;
class QGridLayout;
class QHBoxLayout;

// What the day and the month popup of a date field share: a frameless popup window with a year choice
// at the head of its header row and a grid of LabelDate cells below. A pressed cell's date is picked, the
// popup closes and says so (clickedSignal); hiding it says so too (hideSignal).
class DatePopup : public QDialog
{
    Q_OBJECT
public:
    // The date of the cell pressed last; invalid until a press.
    QDate selectedDate() const { return m_pickedDate; }
    QComboBox* yearCombo() const { return m_yearCombo; }

signals:
    void clickedSignal();
    void hideSignal();

public slots:
    void onLabelDateClicked();
    // A year was chosen in the combo (its item text).
    virtual void onComboBoxChanged(const QString& text) = 0;

protected:
    explicit DatePopup(QWidget* parent);

    void hideEvent(QHideEvent* event) override;

    // Lays the popup out in `style`: margins 24, 15, 24, 0; the header row, led by the year combo made here
    // (80 x 28, black bold 16 px, its list's rows in `listStyle`, three visible) holding `years` (text,
    // value); `grid` below it (vertical spacing 15) and 15 px under that. The combo's changes reach
    // onComboBoxChanged from then on. Returns the header row for what follows the combo.
    QHBoxLayout* layOut(const QString& style, const QString& listStyle, const QList<QPair<QString, QVariant>>& years,
                        QGridLayout* grid);
    // Places a new cell in `grid` and keeps it in `cells`; its press picks its date.
    void addCell(LabelDate* cell, QGridLayout* grid, int row, int column, QList<LabelDate*>& cells);

    QDate m_pickedDate;
    QComboBox* m_yearCombo = nullptr;
};
