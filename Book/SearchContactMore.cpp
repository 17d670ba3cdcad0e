/*
 * Reports the stored category key when its button is clicked; the owner decides how many more hits
 * to show.
 */
#include "Book/SearchContactMore.h"

#include "translation/translateText.h"

#include "ui_SearchContactMore.h"

SearchContactMore::SearchContactMore(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SearchContactMore>())
{
    ui->setupUi(this);
    ui->pushButton->setText(translateText(QStringLiteral("更多联系人")));
}

SearchContactMore::~SearchContactMore() = default;

void SearchContactMore::setCategory(const QString& key)
{
    m_key = key;
    // A later non-empty key does not bring the separator back.
    if (key.isEmpty())
        hideSeparator();
}

void SearchContactMore::hideSeparator() { ui->label->setVisible(false); }

// isHidden() reflects the explicit hide, so the answer is right even while the row itself is not
// on screen.
bool SearchContactMore::separatorHidden() const { return ui->label->isHidden(); }

void SearchContactMore::on_pushButton_clicked() { emit btnClickedSignal(m_key); }
