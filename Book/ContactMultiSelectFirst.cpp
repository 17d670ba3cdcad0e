/*
 * Presents the first level of the contact picker, where the host chooses which categories can be
 * seen. The entries start hidden and setEntries() shows those its section codes stand for, in a
 * personal and an enterprise block. A click reports the index of the entry, which is a different
 * numbering from the section codes.
 */
#include "Book/ContactMultiSelectFirst.h"

#include "Book/CategoryEntries.h"
#include "Tools/widgets/ButtonWithIcon.h"
#include "translation/translateText.h"

#include "ui_ContactMultiSelectFirst.h"

ContactMultiSelectFirst::ContactMultiSelectFirst(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ContactMultiSelectFirst>())
{
    ui->setupUi(this);
    CategoryEntries::fill(CategoryEntries::of(*ui), 210);
    ui->label->setText(translateText(QStringLiteral("企业通讯录")));
    for (int i = 0; i < CategoryEntries::kCount; ++i)
        entry(i)->hide();
    ui->label->hide();
}

ContactMultiSelectFirst::~ContactMultiSelectFirst() = default;

// Null outside the range, but the calls in this class pass 0 to 4 and use the result unchecked.
ButtonWithIcon* ContactMultiSelectFirst::entry(int index) const { return CategoryEntries::at(CategoryEntries::of(*ui), index); }

void ContactMultiSelectFirst::setEntries(const QVector<int>& sections)
{
    // Everything is hidden first because the code below only shows things; entries of an earlier
    // call would otherwise remain. An empty list therefore leaves both blocks hidden.
    ui->widget->hide();
    ui->widget_enterprise->hide();
    ui->label->hide();
    for (int i = 0; i < CategoryEntries::kCount; ++i)
        entry(i)->hide();

    auto personal = [this](std::initializer_list<int> entries) {
        ui->widget->show();
        for (int i : entries)
            entry(i)->show();
    };
    // The heading "企业通讯录" belongs to the enterprise block and appears only with it.
    auto enterprise = [this](std::initializer_list<int> entries) {
        ui->widget_enterprise->show();
        ui->label->show();
        for (int i : entries)
            entry(i)->show();
    };
    // Codes add up and their order does not matter: {2, 4} shows entries 0 and 2 with both blocks.
    // A repeated or overlapping code, such as {0, 3}, just shows an entry again.
    for (int code : sections) {
        switch (code) {
        case 0:
            personal({0, 1});
            break;
        case 1:
            enterprise({2, 3, 4});
            break;
        case 2:
            personal({0});
            break;
        case 3:
            personal({1});
            break;
        case 4:
            enterprise({2});
            break;
        case 5:
            enterprise({3});
            break;
        case 6:
            enterprise({4});
            break;
        // An unknown code shows nothing and does not stop the codes after it.
        default:
            break;
        }
    }
}

// The button names do not follow the index, so these numbers must match the order in
// CategoryEntries::of. Entry 2, shown by code 1 or 4, reports 2 in both cases.
void ContactMultiSelectFirst::on_pushButton_5_clicked() { emit selectBtnClickSignal(0); }
void ContactMultiSelectFirst::on_pushButton_4_clicked() { emit selectBtnClickSignal(1); }
void ContactMultiSelectFirst::on_pushButton_2_clicked() { emit selectBtnClickSignal(2); }
void ContactMultiSelectFirst::on_pushButton_3_clicked() { emit selectBtnClickSignal(3); }
void ContactMultiSelectFirst::on_pushButton_clicked() { emit selectBtnClickSignal(4); }
