/*
 * Keeps the icon and caption of each address-book category in one table and applies them to the
 * buttons a form supplies, matching the two by index.
 */
#include "Book/CategoryEntries.h"

#include "Tools/widgets/ButtonWithIcon.h"
#include "translation/translateText.h"

namespace {

struct Entry
{
    const char* icon;
    const char* text;
};

// Row i belongs to button i of CategoryEntries::of, so a change of order must be made in both
// places.
const Entry kEntries[CategoryEntries::kCount] = {
    {":/res/main/addrBook/contacts.png", "常用联系人"},
    {":/res/main/addrBook/group_big.png", "群组通讯录"},
    {":/res/main/addrBook/company.png", "我的公司"},
    {":/res/main/addrBook/department.png", "我的部门"},
    {":/res/main/addrBook/companyGroup.png", "企业群组"},
};

} // namespace

ButtonWithIcon* CategoryEntries::at(const Buttons& buttons, int index)
{
    return index >= 0 && index < kCount ? buttons[index] : nullptr;
}

void CategoryEntries::fill(const Buttons& buttons, int width)
{
    for (int i = 0; i < kCount; ++i) {
        // The size goes first because the entry elides its caption to its width.
        buttons[i]->resize(width, 48);
        buttons[i]->setActive(QLatin1String(kEntries[i].icon), translateText(QString::fromUtf8(kEntries[i].text)), true);
    }
}
