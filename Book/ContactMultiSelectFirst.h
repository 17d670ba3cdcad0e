#pragma once

#include <QVector>
#include <QWidget>

#include <memory>

namespace Ui {
class ContactMultiSelectFirst;
}
class ButtonWithIcon;

// The contact picker's first level: the entries that open frequent contacts, personal groups, my company,
// my department and enterprise groups, as many of them as the picker offers.
class ContactMultiSelectFirst : public QWidget
{
    Q_OBJECT
public:
    explicit ContactMultiSelectFirst(QWidget* parent = nullptr);
    ~ContactMultiSelectFirst() override;

    // Codes add up: 0 both personal entries, 1 the whole enterprise section, 2 frequent contacts,
    // 3 personal groups, 4 my company, 5 my department, 6 enterprise groups; others show nothing.
    void setEntries(const QVector<int>& sections);
    ButtonWithIcon* entry(int index) const;

signals:
    void selectBtnClickSignal(int entry);

public slots:
    void on_pushButton_5_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::ContactMultiSelectFirst> ui;
};
