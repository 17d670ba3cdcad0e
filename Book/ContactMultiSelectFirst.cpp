#include "Book/ContactMultiSelectFirst.h"

#include "Tools/widgets/ButtonWithIcon.h"
#include "translation/translateText.h"

#include "ui_ContactMultiSelectFirst.h"

namespace {

struct Entry
{
    const char* icon;
    const char* text;
};

const Entry kEntries[] = {
    {":/res/main/addrBook/contacts.png", "常用联系人"},
    {":/res/main/addrBook/group_big.png", "群组通讯录"},
    {":/res/main/addrBook/company.png", "我的公司"},
    {":/res/main/addrBook/department.png", "我的部门"},
    {":/res/main/addrBook/companyGroup.png", "企业群组"},
};

} // namespace

ContactMultiSelectFirst::ContactMultiSelectFirst(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ContactMultiSelectFirst>())
{
    ui->setupUi(this);
    for (int i = 0; i < 5; ++i) {
        // The entry elides its text to its width when given it: give it the width it takes in the column.
        entry(i)->resize(210, 48);
        entry(i)->setActive(QLatin1String(kEntries[i].icon), translateText(QString::fromUtf8(kEntries[i].text)), true);
    }
    ui->label->setText(translateText(QStringLiteral("企业通讯录")));
    for (int i = 0; i < 5; ++i)
        entry(i)->hide();
    ui->label->hide();
}

ContactMultiSelectFirst::~ContactMultiSelectFirst() = default;

ButtonWithIcon* ContactMultiSelectFirst::entry(int index) const
{
    switch (index) {
    case 0:
        return ui->pushButton_5;
    case 1:
        return ui->pushButton_4;
    case 2:
        return ui->pushButton_2;
    case 3:
        return ui->pushButton_3;
    case 4:
        return ui->pushButton;
    default:
        return nullptr;
    }
}

void ContactMultiSelectFirst::setEntries(const QVector<int>& sections)
{
    ui->widget->hide();
    ui->widget_enterprise->hide();
    ui->label->hide();
    for (int i = 0; i < 5; ++i)
        entry(i)->hide();

    auto personal = [this](std::initializer_list<int> entries) {
        ui->widget->show();
        for (int i : entries)
            entry(i)->show();
    };
    auto enterprise = [this](std::initializer_list<int> entries) {
        ui->widget_enterprise->show();
        ui->label->show();
        for (int i : entries)
            entry(i)->show();
    };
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
        default:
            break;
        }
    }
}

void ContactMultiSelectFirst::on_pushButton_5_clicked() { emit selectBtnClickSignal(0); }
void ContactMultiSelectFirst::on_pushButton_4_clicked() { emit selectBtnClickSignal(1); }
void ContactMultiSelectFirst::on_pushButton_2_clicked() { emit selectBtnClickSignal(2); }
void ContactMultiSelectFirst::on_pushButton_3_clicked() { emit selectBtnClickSignal(3); }
void ContactMultiSelectFirst::on_pushButton_clicked() { emit selectBtnClickSignal(4); }
