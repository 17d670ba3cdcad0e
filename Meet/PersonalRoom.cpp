/*
 * Shows and hides the number label and its copy button together, and copies whatever text the
 * label holds.
 */
#include "Meet/PersonalRoom.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Tools/util/Utils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

void PersonalRoom::showNumber(bool personal, QLabel* number, QWidget* copyButton)
{
    // Unticking leaves the label's text in place; a null userInfo empties the text, yet both
    // widgets still show.
    if (personal) {
        const LoginInfoBean* user = DataCenter::instance()->userInfo;
        number->setText(user ? user->personalMeetingId : QString());
    }
    number->setVisible(personal);
    copyButton->setVisible(personal);
}

void PersonalRoom::clearNumber(QLabel* number, QWidget* copyButton)
{
    number->clear();
    number->hide();
    copyButton->hide();
}

void PersonalRoom::copyNumber(const QLabel* number, const QString& toast, QWidget* over)
{
    QGuiApplication::clipboard()->setText(number->text());
    Utils::showToast(toast, over);
}
