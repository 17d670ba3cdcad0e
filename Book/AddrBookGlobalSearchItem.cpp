/*
 * Shows a single label: a fixed prompt followed by the searched number, shortened where it is too
 * long.
 */
#include "Book/AddrBookGlobalSearchItem.h"

#include "Book/ContactDisplay.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include "ui_AddrBookGlobalSearchItem.h"

AddrBookGlobalSearchItem::AddrBookGlobalSearchItem(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AddrBookGlobalSearchItem>())
{
    ui->setupUi(this);
}

AddrBookGlobalSearchItem::~AddrBookGlobalSearchItem() = default;

void AddrBookGlobalSearchItem::setSearchText(const QString& number)
{
    const QString text = translateText(QStringLiteral("全网搜索:")) + QLatin1Char(' ') + number;
    // The text is shortened before it is set, so shownText returns what the label shows, not the
    // full text.
    ContactDisplay::setPlainText(ui->label_content, Utils::elideTextForWidget(ui->label_content, text, 130), number);
}

QString AddrBookGlobalSearchItem::shownText() const { return ui->label_content->text(); }
