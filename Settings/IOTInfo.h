#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;

namespace Ui {
class IOTInfo;
}

// The service-plan badge of the my-info card: the picture of the account's plan with the plan's name
// (personal free, personal paid with its end date, province paid, enterprise) as text over it, so that
// it reads in every language. The two personal kinds open the plan page.
class IOTInfo : public QWidget
{
    Q_OBJECT
public:
    enum Kind { PersonalFree = 0, PersonalPaid = 1, ProvincePaid = 2, Enterprise = 3 };

    explicit IOTInfo(QWidget* parent = nullptr);
    ~IOTInfo() override;

    // Redraws the badge for `kind`; `endTime` is shown, as given, only for a personal paid plan. A kind
    // outside the table draws the enterprise badge.
    void setInfo(int kind, QString endTime);
    QLabel* dateLabel() const { return m_date; }
    QLabel* nameLabel() const { return m_name; }

private slots:
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::IOTInfo> ui;
    QLabel* m_date = nullptr; // child
    QLabel* m_name = nullptr; // child
};
