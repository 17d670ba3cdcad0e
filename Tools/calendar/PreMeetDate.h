#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class LabelDate;
class QComboBox;
class QGridLayout;

// The month popup of a month field: a year choice from this year back to 2022 and the twelve months
// of that year; months after the current one cannot be picked.
class PreMeetDate : public QDialog
{
    Q_OBJECT
public:
    static constexpr int FirstYear = 2022;

    PreMeetDate(QWidget* parent, QDate date);

    // Shows the months of date's year marked against date (today for an invalid date).
    void setDate(QDate date);
    QDate selectedDate() const { return m_pickedDate; }
    QDate markedDate() const { return m_markedDate; }
    const QList<LabelDate*>& cells() const { return m_cells; }
    QComboBox* yearCombo() const { return m_yearCombo; }

signals:
    void clickedSignal();
    void hideSignal();

public slots:
    void onLabelDateClicked();
    void onComboBoxChanged(const QString& text);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void initUi();

    QDate m_pickedDate;
    QDate m_markedDate;
    QList<LabelDate*> m_cells;
    QComboBox* m_yearCombo = nullptr;
    QGridLayout* m_monthGrid = nullptr;
};
