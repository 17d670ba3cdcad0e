#pragma once

#include <QDate>
#include <QWidget>

#include <memory>

namespace Ui {
class ItemDate;
}

// The header row that groups one day's rows in a meeting list: a short bar and the day's text. Coming
// meetings get the blue look with a day word ("今天", "明天", "昨天" or the weekday) before the date; past
// ones the grey look with the date alone. The day word is fixed at construction.
class ItemDate : public QWidget
{
    Q_OBJECT
public:
    explicit ItemDate(QDate date, bool grey, QWidget* parent = nullptr);
    ~ItemDate() override;

    QDate date() const { return m_date; }
    QString text() const;

    // The day word for `date` seen from `today`; empty for a date that gets the weekday name instead.
    static QString dayWord(QDate date, QDate today);

private:
    std::unique_ptr<Ui::ItemDate> ui;
    QDate m_date;
};
