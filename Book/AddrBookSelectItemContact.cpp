/*
 * Shows one contact as a row with a check box, name, masked mobile number and sub text. setMember
 * stores the record that userId, member and the selection signal read later, so it has to come
 * before the row is used. A change reported by the check box passes through checkboxSelectSlot,
 * which adds the stored user id and emits checkBoxSelectSignal. Name and sub text are shortened to
 * their column, and the full text goes to ContactDisplay beside the short one.
 */
#include "Book/AddrBookSelectItemContact.h"

#include "Book/ContactDisplay.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"

#include "ui_AddrBookSelectItemContact.h"

namespace {

const char kLabelLook[] = "QLabel{font-size: 14px;\nfont-weight: 400;\ncolor: %1;\nline-height: 22px;}\n"
                          "QToolTip{border: 1px solid rgb(118, 118, 118);\nbackground-color: #ffffff;\n"
                          "color: #484848;\nfont-size: 14px;}";

QString labelLook(const char* colour) { return QString::fromLatin1(kLabelLook).arg(QLatin1String(colour)); }

// The text's first line elided in the column's own font to the column's (fixed) width.
QString fitted(QLabel* column, const QString& text, bool trim)
{
    // A style sheet's font reaches the label when it is polished; without this, a row not yet
    // shown could be measured in another font.
    column->ensurePolished();
    // A maximum width of 120 with a margin of 4 leaves 112 pixels for the text.
    const int width = column->maximumWidth() - 2 * column->margin();
    return trim ? Utils::elideTextForWidget(column, text, width) : Utils::elideTextUntrimmedForWidget(column, text, width);
}

} // namespace

AddrBookSelectItemContact::AddrBookSelectItemContact(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AddrBookSelectItemContact>())
{
    ui->setupUi(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AddrBookSelectItemContact"));
    connect(ui->checkbox, &CheckBox::checkedSignal, this, &AddrBookSelectItemContact::checkboxSelectSlot);
    ui->source->clear();
}

AddrBookSelectItemContact::~AddrBookSelectItemContact() = default;

void AddrBookSelectItemContact::setMember(const CMember& member, const QString& category)
{
    Q_UNUSED(category)
    m_member = member;
    ContactDisplay::setPlainText(ui->name, fitted(ui->name, member.userName, false), member.userName);
    ui->mobile->setText(ContactDisplay::maskedMobile(member.mobile));
}

void AddrBookSelectItemContact::setSubText(const QString& text)
{
    ui->source->show();
    ContactDisplay::setPlainText(ui->source, fitted(ui->source, text, true), text);
}

void AddrBookSelectItemContact::setCheckBoxVisible(bool visible) { ui->checkbox->setVisible(visible); }

// Hides QWidget::setDisabled(bool) for callers of this type and leaves the widget itself enabled.
// Nothing in this class gives the labels their former colours back.
void AddrBookSelectItemContact::setDisabled()
{
    ui->checkbox->setState(CheckBox::UncheckedDisabled, false);
    const QString grey = labelLook("rgba(142, 152, 180, 1)");
    ui->name->setStyleSheet(grey);
    ui->mobile->setStyleSheet(grey);
    ui->source->setStyleSheet(grey);
}

void AddrBookSelectItemContact::setLocked() { ui->checkbox->setState(CheckBox::CheckedDisabled, false); }

int AddrBookSelectItemContact::checkState() const { return ui->checkbox->state(); }

CheckBox* AddrBookSelectItemContact::checkBox() const { return ui->checkbox; }

void AddrBookSelectItemContact::checkBoxChecked(bool checked) { ui->checkbox->setState(checked ? 1 : 0, false); }

void AddrBookSelectItemContact::checkBoxCheckedAndEvent(bool checked) { ui->checkbox->setState(checked ? 1 : 0, true); }

void AddrBookSelectItemContact::checkboxSelectSlot(bool checked) { emit checkBoxSelectSignal(m_member.userId, checked); }
