/*
 * Shows one of two scan states and otherwise behaves as if the layer were not there.
 * setScanState() sets the picture, the texts and whether the button can be pressed, but neither
 * shows nor hides the layer. A click on the button goes out as refreshQRCode(), and a mouse event
 * that reaches the layer itself is sent on to the page's child under the same point.
 */
#include "Logon/LoginQRCodeDialog.h"
#include "ui_LoginQRCodeDialog.h"

#include "DataCenter.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QMouseEvent>

LoginQRCodeDialog::LoginQRCodeDialog(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::LoginQRCodeDialog)
{
    ui->setupUi(this);
}

LoginQRCodeDialog::~LoginQRCodeDialog() { delete ui; }

void LoginQRCodeDialog::setScanState(int state)
{
    const int top = DataCenter::instance()->isEnglish() ? 270 : 250;
    ui->verticalLayout->setContentsMargins(0, top, 0, 187);
    if (state == 0) {
        ui->btn->setStyleSheet(QStringLiteral(
            "QPushButton#btn{image: url(:/res/login/qrcode/confirm.png);border:none;background-color: transparent;}"));
        ui->btn->setEnabled(false);
        ui->label_title->setText(translateText(QStringLiteral("扫码成功")));
        ui->label_subtitle->setText(translateText(QStringLiteral("请在移动端点击确认登录")));
    } else if (state == 1) {
        ui->btn->setStyleSheet(QStringLiteral(
            "QPushButton#btn{image: url(:/res/login/qrcode/reset.png);border:none;background-color: transparent;}"));
        ui->btn->setEnabled(true);
        ui->label_title->setText(translateText(QStringLiteral("二维码失效")));
        ui->label_subtitle->setText(translateText(QStringLiteral("请点击刷新二维码")));
    }
}

void LoginQRCodeDialog::on_btn_clicked()
{
    Utils::preventDoubleClick(this, ui->btn);
    // Hidden before the signal, so a directly connected slot that shows the layer again is not
    // undone here.
    hide();
    emit refreshQRCode();
}

void LoginQRCodeDialog::mousePressEvent(QMouseEvent* event) { forwardMouseEvent(event); }
void LoginQRCodeDialog::mouseReleaseEvent(QMouseEvent* event) { forwardMouseEvent(event); }
void LoginQRCodeDialog::mouseDoubleClickEvent(QMouseEvent* event) { forwardMouseEvent(event); }
void LoginQRCodeDialog::mouseMoveEvent(QMouseEvent* event) { forwardMouseEvent(event); }

void LoginQRCodeDialog::forwardMouseEvent(QMouseEvent* event)
{
    QWidget* page = parentWidget();
    if (!page)
        return;
    // Invisible to the search for the moment, so that the page's own child under the point is found.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // With the attribute off, childAt() could return this layer, and the event would be posted
    // back to it again and again.
    const QPoint inPage = mapTo(page, event->pos());
    if (QWidget* target = page->childAt(inPage)) {
        const QPoint inTarget = target->mapFrom(page, inPage);
        // The event queue takes ownership of the new event and delivers it later, so it must be on
        // the heap. Over bare page there is no child and the event ends here.
        QApplication::postEvent(target, new QMouseEvent(event->type(), inTarget, target->mapToGlobal(inTarget),
                                                        event->button(), event->buttons(), event->modifiers()));
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}
