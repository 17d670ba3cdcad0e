/*
 * Draws a row of an icon and a name; the label itself stores the text that text() returns.
 */
#include "Book/ItemGroup.h"

#include "Tools/util/Utils.h"

#include "ui_ItemGroup.h"

ItemGroup::ItemGroup(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ItemGroupClass>())
{
    ui->setupUi(this);
    ui->pushButton_more->hide();
}

ItemGroup::~ItemGroup() = default;

void ItemGroup::setIcon(const QString& imagePath)
{
    // The two-argument arg() fills %1 and %2 in a single pass, so a "%2" inside the image path is
    // left alone.
    const QString gap(29, QLatin1Char(' '));
    ui->label_icon->setStyleSheet(QStringLiteral("border-radius:12px;%2border-image:url(%1);%2background-origin: content;%2"
                                                 "background-position: center;%2background-repeat: no-repeat;%2")
                                      .arg(imagePath, gap));
}

void ItemGroup::setText(const QString& text)
{
    // Plain text keeps a name such as "<b>A</b>" from being rendered as markup.
    ui->label_text->setTextFormat(Qt::PlainText);
    ui->label_text->setText(text);
    ui->label_text->setToolTip(QString());
}

QString ItemGroup::text() const { return ui->label_text->text(); }
