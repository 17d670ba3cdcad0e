/*
 * Asks for one line of text and reports it by signal, the right one for "确定" and the left one for
 * "取消", each followed by closing. The text drives the state of "确定", and the Return key goes
 * through the same check. A logout closes the dialog without either signal, so an opener cannot
 * count on getting an answer.
 */
#include "Book/ContactInputBtn.h"

#include "Book/ContactNameInput.h"
#include "DataCenter.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "translation/translateText.h"

#include "ui_ContactInputBtn.h"

#include <QKeyEvent>

ContactInputBtn::ContactInputBtn(QWidget* parent) : MDialogBase(parent), ui(std::make_unique<Ui::ContactInputBtn>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setCornerRadius(10);
    setMovable(true, 0);
    // Closing deletes the object, so a pointer kept by an opener, including the one askName
    // returns, is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    ui->btn_cancel->setText(translateText(QStringLiteral("取消")));
    ui->btn_ok->setText(translateText(QStringLiteral("确定")));
    ui->lineEdit->setClearButtonEnabled(true);
    connect(ui->lineEdit, &CLineEdit::textChangedEvent, this, &ContactInputBtn::followText);
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, [this] {
        hide();
        close();
    });
    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

ContactInputBtn::~ContactInputBtn() = default;

ContactInputBtn* ContactInputBtn::askName(QWidget* parent, const QString& title, const QString& text, int maxLength,
                                          std::function<void(const QString&)> accepted)
{
    auto* dialog = new ContactInputBtn(parent);
    dialog->setTexts(title, text);
    ContactNameInput::apply(dialog->lineEdit(), maxLength);
    // Wrapped in a lambda with the dialog as context, so the connection ends with the dialog.
    // `accepted` is called untested and must hold a function.
    connect(dialog, &ContactInputBtn::rightBtnSignal, dialog, [accepted](const QString& typed) { accepted(typed); });
    dialog->show();
    Utils::centerWidget(DialogHost::window(), dialog, 0, 0, false);
    return dialog;
}

void ContactInputBtn::setTexts(const QString& title, const QString& text)
{
    ui->label->setText(title);
    ui->lineEdit->setText(text);
    // Called directly so that "确定" is right from the start without relying on a change signal; an
    // empty starting name turns it off.
    followText(text);
}

QLineEdit* ContactInputBtn::lineEdit() const { return ui->lineEdit; }

// Blanks count as text: the opener decides what a name may hold.
void ContactInputBtn::followText(const QString& text) { ui->btn_ok->setEnabled(!text.isEmpty()); }

// Qt connects this slot by its name when the form is set up, so renaming the button or the slot
// breaks the link silently.
void ContactInputBtn::on_btn_cancel_clicked()
{
    emit leftBtnSignal(ui->lineEdit->text());
    close();
}

void ContactInputBtn::on_btn_ok_clicked()
{
    // Emitted before close(), so directly connected receivers run while the dialog and its line
    // edit are still there.
    emit rightBtnSignal(ui->lineEdit->text());
    close();
}

void ContactInputBtn::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The slot is called directly, which bypasses the button's disabled state, so that state
        // has to be tested here.
        if (ui->btn_ok->isEnabled())
            on_btn_ok_clicked();
        // The key ends here even with "确定" off; the base class does not get to see it.
        return;
    }
    MDialogBase::keyPressEvent(event);
}
