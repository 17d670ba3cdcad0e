#pragma once

#include "Tools/calendar/DatePopup.h"

#include <QDate>
#include <QList>

class LabelDate;
class QGridLayout;

// The month popup of a month field: a year choice from this year back to 2022 and the twelve months
// of that year; months after the current one cannot be picked.
class PreMeetDate : public DatePopup
{
    Q_OBJECT
public:
    static constexpr int FirstYear = 2022;

    PreMeetDate(QWidget* parent, QDate date);

    // Shows the months of date's year marked against date (today for an invalid date).
    void setDate(QDate date);
    QDate markedDate() const { return m_markedDate; }
    const QList<LabelDate*>& cells() const { return m_cells; }

public slots:
    void onComboBoxChanged(const QString& text) override;

private:
    void initUi();

    QDate m_markedDate;
    QList<LabelDate*> m_cells;
    QGridLayout* m_monthGrid = nullptr;
};
