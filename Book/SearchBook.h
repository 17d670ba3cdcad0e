#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class SearchBook;
}
class ButtonWithIcon;

// The address book's column of categories: frequent contacts, personal groups and, for users with the
// enterprise right, my company, my department and enterprise groups. Exactly one entry is checked.
class SearchBook : public QWidget
{
    Q_OBJECT
public:
    explicit SearchBook(QWidget* parent = nullptr);
    ~SearchBook() override;

    // Checks the entry of 0..4 (another index checks nothing) and shows the enterprise section only
    // when the logged-in user may see enterprise contacts (nobody logged in: hidden).
    void setCurrentEntry(int index);
    ButtonWithIcon* entry(int index) const;

signals:
    void btnClickedSignal(int index);

public slots:
    void on_pushButton_5_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_clicked();

private:
    void entryClicked(int index);

    std::unique_ptr<Ui::SearchBook> ui;
};
