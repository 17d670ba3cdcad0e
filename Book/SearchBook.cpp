#include "Book/SearchBook.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/ButtonWithIcon.h"
#include "translation/translateText.h"

#include "ui_SearchBook.h"

namespace {

struct SearchBookEntry
{
    const char* icon;
    const char* text;
};

const SearchBookEntry kSearchBookEntries[] = {
    {":/res/main/addrBook/contacts.png", "常用联系人"},
    {":/res/main/addrBook/group_big.png", "群组通讯录"},
    {":/res/main/addrBook/company.png", "我的公司"},
    {":/res/main/addrBook/department.png", "我的部门"},
    {":/res/main/addrBook/companyGroup.png", "企业群组"},
};

bool mayShowEnterprise()
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    return user && user->userFunction.canEnterpriseContacts;
}

} // namespace

SearchBook::SearchBook(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SearchBook>())
{
    ui->setupUi(this);
    for (int i = 0; i < 5; ++i) {
        // The entry elides its text to its width when given it: give it the width it takes in the column.
        entry(i)->resize(206, 48);
        entry(i)->setActive(QLatin1String(kSearchBookEntries[i].icon), translateText(QString::fromUtf8(kSearchBookEntries[i].text)), true);
    }
    ui->label->setText(translateText(QStringLiteral("企业通讯录")));
}

SearchBook::~SearchBook() = default;

ButtonWithIcon* SearchBook::entry(int index) const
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

void SearchBook::setCurrentEntry(int index)
{
    if (index >= 0 && index <= 4) {
        for (int i = 0; i < 5; ++i)
            entry(i)->setChecked(i == index);
    }
    ui->widget_2->setVisible(mayShowEnterprise());
}

void SearchBook::entryClicked(int index)
{
    Utils::preventDoubleClick(this, entry(index));
    setCurrentEntry(index);
    emit btnClickedSignal(index);
}

void SearchBook::on_pushButton_5_clicked() { entryClicked(0); }
void SearchBook::on_pushButton_4_clicked() { entryClicked(1); }
void SearchBook::on_pushButton_2_clicked() { entryClicked(2); }
void SearchBook::on_pushButton_3_clicked() { entryClicked(3); }
void SearchBook::on_pushButton_clicked() { entryClicked(4); }
