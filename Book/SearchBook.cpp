/*
 * Offers the categories of the address book and reports the chosen one by index. Each button slot
 * maps to a fixed index and goes through entryClicked, which moves the check mark before it emits
 * btnClickedSignal.
 */
#include "Book/SearchBook.h"

#include "Book/CategoryEntries.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/ButtonWithIcon.h"
#include "translation/translateText.h"

#include "ui_SearchBook.h"

namespace {

bool mayShowEnterprise()
{
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    return user && user->userFunction.canEnterpriseContacts;
}

} // namespace

SearchBook::SearchBook(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SearchBook>())
{
    ui->setupUi(this);
    CategoryEntries::fill(CategoryEntries::of(*ui), 206);
    ui->label->setText(translateText(QStringLiteral("企业通讯录")));
}

SearchBook::~SearchBook() = default;

ButtonWithIcon* SearchBook::entry(int index) const { return CategoryEntries::at(CategoryEntries::of(*ui), index); }

void SearchBook::setCurrentEntry(int index)
{
    // An index outside 0..4 leaves the previous check mark as it was.
    if (index >= 0 && index <= 4) {
        for (int i = 0; i < CategoryEntries::kCount; ++i)
            entry(i)->setChecked(i == index);
    }
    // Evaluated on each call, so a page must call this again after a login or a change of rights.
    ui->widget_2->setVisible(mayShowEnterprise());
}

void SearchBook::entryClicked(int index)
{
    Utils::preventDoubleClick(this, entry(index));
    setCurrentEntry(index);
    emit btnClickedSignal(index);
}

// The button numbers do not follow the index: pushButton_5 is entry 0 and pushButton is entry 4.
void SearchBook::on_pushButton_5_clicked() { entryClicked(0); }
void SearchBook::on_pushButton_4_clicked() { entryClicked(1); }
void SearchBook::on_pushButton_2_clicked() { entryClicked(2); }
void SearchBook::on_pushButton_3_clicked() { entryClicked(3); }
void SearchBook::on_pushButton_clicked() { entryClicked(4); }
