/*
 * Turns clicks on the login-method rows into navigation codes. A row's right arrow has its own
 * clicked slot, while a press on the row or its left button is caught by eventFilter and sent
 * through rowAction with the same code. setMode has to run before the page is shown, as it hides
 * the opener's own row and decides where the back button leads. The event filter also drives the
 * hover background of the rows.
 */
#include "Logon/LoginMethodMore.h"
#include "ui_LoginMethodMore.h"

#include "QsLog/Logger.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QEvent>
#include <QMouseEvent>

namespace {
// A QWidget rule set on a row also matches the labels and buttons inside it, so those carry
// transparent sheets of their own; without them each would paint the row's background and rounded
// corners again.
const QString kRowNormal = QStringLiteral("QWidget{background-color: rgba(242, 245, 250, 1);border-radius: 8px;}");
const QString kRowHover = QStringLiteral("QWidget{background-color: rgba(142,152,180,0.25);border-radius: 8px;}");
const QString kLabelPlain = QStringLiteral("QLabel{background-color: transparent;}");
const QString kButtonPlain = QStringLiteral("QPushButton{background-color: transparent;}");
}

LoginMethodMore::LoginMethodMore(QWidget* parent)
    : LoginBasePage(parent)
    , ui(new Ui::LoginMethodMore)
{
    ui->setupUi(this);
    ui->label->setText(translateText(QStringLiteral("更多登录方式")));
    ui->label_qrcode->setText(translateText(QStringLiteral("扫码登录")));
    ui->label_sim->setText(translateText(QStringLiteral("SIM登录")));
    ui->label_smscode->setText(translateText(QStringLiteral("验证码登录")));

    // The row labels' style sheets are replaced on hover, so their font and colour live outside them.
    for (QLabel* label : {ui->label_qrcode, ui->label_sim, ui->label_smscode}) {
        QFont font = label->font();
        font.setPixelSize(20);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0x1D, 0x23, 0x41));
        label->setPalette(palette);
        label->setStyleSheet(kLabelPlain);
    }

    // The right arrows are left out because their clicks already arrive through the
    // on_btn_..._right_clicked slots.
    for (QWidget* watched : {static_cast<QWidget*>(ui->widget_qrcode), static_cast<QWidget*>(ui->widget_sim),
                             static_cast<QWidget*>(ui->widget_smscode), static_cast<QWidget*>(ui->btn_qrcode_left),
                             static_cast<QWidget*>(ui->btn_sim_left), static_cast<QWidget*>(ui->btn_smscode_left)})
        watched->installEventFilter(this);
}

// Frees only the form object; the widgets it points to are children of the page and go with it.
LoginMethodMore::~LoginMethodMore() { delete ui; }

// Each branch also shows the row that the other one hides, since the same page object can be
// opened from either side in turn. Other values leave the rows as they are, and the QR-code row is
// never touched.
void LoginMethodMore::setMode(int mode)
{
    m_mode = mode;
    if (mode == 1) {
        ui->widget_smscode->hide();
        ui->widget_sim->show();
    } else if (mode == 2) {
        ui->widget_sim->hide();
        ui->widget_smscode->show();
    }
}

void LoginMethodMore::showEvent(QShowEvent* event)
{
    APP_LOG(LOG_INFO, QStringLiteral("[window switch]登录更多界面展示"));
    LoginBasePage::showEvent(event);
}

void LoginMethodMore::on_btn_back_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_back);
    // Leads back to the opener: mode 2 emits 3 for the SIM page, mode 1 emits 2 for the SMS-code
    // page, and mode 0 emits nothing.
    if (m_mode == 2)
        emit pushButtonClicked(3);
    else if (m_mode == 1)
        emit pushButtonClicked(2);
    // Cleared after the emit, so back does nothing more until setMode names an opener again.
    m_mode = 0;
}

void LoginMethodMore::on_btn_qrcode_right_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_qrcode_right);
    // From this page code 1 shows the landing page and starts the QR-code login there.
    emit pushButtonClicked(1);
}

void LoginMethodMore::on_btn_smscode_right_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_smscode_right);
    emit pushButtonClicked(2);
}

void LoginMethodMore::on_btn_sim_right_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_sim_right);
    emit pushButtonClicked(3);
}

// The arrow's enabled state serves as the guard for the whole row, so the row, its left button and
// the arrow share one hold period.
void LoginMethodMore::rowAction(QWidget* arrow, int code)
{
    // The arrow is disabled while its guard runs: a second press on the row in that time is a double click.
    if (!arrow->isEnabled())
        return;
    Utils::preventDoubleClick(this, arrow);
    emit pushButtonClicked(code);
}

// Covers the contents of all rows, whichever one the pointer is on, before a row gets a new
// background.
void LoginMethodMore::resetRowContentStyles()
{
    for (QLabel* label : {ui->label_qrcode, ui->label_sim, ui->label_smscode})
        label->setStyleSheet(kLabelPlain);
    for (QPushButton* button : {ui->btn_qrcode_left, ui->btn_qrcode_right, ui->btn_sim_left, ui->btn_sim_right,
                                ui->btn_smscode_left, ui->btn_smscode_right})
        button->setStyleSheet(kButtonPlain);
}

// Maps the watched object to its row first, then handles the event for that row. A left press on
// btn_sim_left, for example, gives widget_sim, btn_sim_right and code 3, and rowAction emits 3
// unless the arrow is disabled.
bool LoginMethodMore::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* row = nullptr;
    QWidget* arrow = nullptr;
    int code = 0;
    if (watched == ui->widget_sim || watched == ui->btn_sim_left) {
        row = ui->widget_sim;
        arrow = ui->btn_sim_right;
        code = 3;
    } else if (watched == ui->widget_qrcode || watched == ui->btn_qrcode_left) {
        row = ui->widget_qrcode;
        arrow = ui->btn_qrcode_right;
        code = 1;
    } else if (watched == ui->widget_smscode || watched == ui->btn_smscode_left) {
        row = ui->widget_smscode;
        arrow = ui->btn_smscode_right;
        code = 2;
    }
    // Stays null for an object that belongs to no row; its events go straight to the base class.
    if (row) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                rowAction(arrow, code);
            break;
        case QEvent::Enter:
            resetRowContentStyles();
            row->setStyleSheet(kRowHover);
            break;
        case QEvent::Leave:
            resetRowContentStyles();
            row->setStyleSheet(kRowNormal);
            break;
        default:
            break;
        }
    }
    // Handled events are passed on as well, so the press and hover handling above does not consume
    // them.
    return LoginBasePage::eventFilter(watched, event);
}
