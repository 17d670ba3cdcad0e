/*
 * Builds a message box, fills it and sees it through to its answer. setContent does the filling,
 * sizing and showing, and in blocking mode does not return until the box is answered, so the mode,
 * the close button and the button styles are set before it. Answering a non-blocking box emits
 * pushButtonClicked and goes through finish; answering a blocking one ends exec with accept or
 * reject, and setContent returns the result.
 */
#include "Tools/widgets/TipsWidget.h"
#include "ui_TipsWidget.h"

#include "Tools/session/SessionContext.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsButtons.h"

#include <QIcon>
#include <QPalette>
#include <QKeyEvent>
#include <QSpacerItem>

#include <algorithm>

namespace {
// The box's width unless the caller asks for more, and what its frame and margins take of it beside
// the title.
constexpr int kTipsWidgetWidth = 400;
constexpr int kTipsTitleSides = 80;
} // namespace

TipsWidget::TipsWidget(QWidget* parent, bool closeOnLogout)
    : MDialogBase(parent), ui(std::make_unique<Ui::TipsWidgetClass>())
{
    initAppResources();
    ui->setupUi(this);
    ui->label_tips->hide();
    ui->title->hide();
    ui->pushButton_left->hide();
    ui->pushButton_right->hide();
    setMovable(true, 0);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui->gridLayout_2->setContentsMargins(10, 10, 10, 10);
    setDarkShadow();
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowModality(Qt::ApplicationModal);
    ui->pushButton_close->hide();
    trackDpiChanges();
    if (closeOnLogout)
        connect(SessionContext::current(), &SessionContext::logoutClosePopWindow, this, &TipsWidget::finish);
}

TipsWidget::~TipsWidget() = default;

void TipsWidget::removeTextSpacers()
{
    QLayout* layout = ui->widget_2->layout();
    // Runs backwards because takeAt moves the later items down, and going forwards would skip one.
    // takeAt also gives up ownership, hence the delete.
    for (int i = layout->count() - 1; i >= 0; --i) {
        if (layout->itemAt(i)->spacerItem())
            delete layout->takeAt(i);
    }
}

int TipsWidget::setContent(const QString& text, const QString& title, const QString& firstText,
                           const QString& secondText, bool rightAlignButtons, bool closeOnPopWindowSignal)
{
    if (closeOnPopWindowSignal)
        connect(SessionContext::current(), &SessionContext::popWindowCloseSignal, this, &TipsWidget::finish);
    // TipsButtons::place never hides a button, so one left over from an earlier call is hidden
    // here.
    ui->pushButton_left->hide();
    ui->pushButton_right->hide();

    if (title.isEmpty()) {
        ui->title->hide();
        removeTextSpacers();
    } else {
        ui->title->setText(title);
        ui->title->show();
    }
    if (text.isEmpty()) {
        ui->label_tips->hide();
        removeTextSpacers();
    } else {
        ui->label_tips->setText(text);
        ui->label_tips->show();
    }
    ui->label_tips->setAlignment(Qt::AlignCenter);

    if (rightAlignButtons) {
        QLayout* row = ui->widget_3->layout();
        // Only a spacer at the very end of the row is removed; a button there stays.
        const int last = row->count() - 1;
        if (last >= 0 && row->itemAt(last)->spacerItem())
            delete row->takeAt(last);
    }

    if (!TipsButtons::place(ui->pushButton_left, ui->pushButton_right, firstText, secondText))
        ui->widget_3->hide();

    // Long Chinese button texts need a wider button; English ones are laid out for 88 px.
    if (secondText.size() > 4 && !SessionContext::current()->isEnglish()) {
        // A text of five characters that is 80 px wide gives a 95 px button.
        const int textWidth = ui->pushButton_right->fontMetrics().boundingRect(secondText).width();
        ui->pushButton_right->setFixedWidth(textWidth + 15);
    }

    ui->widget_4->setVisible(m_closeButtonShown);
    ui->title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    // A word-wrapped label of fixed width takes a width of its own choosing, well inside the box, and a
    // title of one short line wrapped: it gets the width of its text, up to what the box leaves it.
    if (!title.isEmpty()) {
        ui->title->ensurePolished();
        // With the default 400 px a title gets at most 400 - 80 = 320 px; a minimum width of 500
        // raises that to 420.
        const int room = std::max(minimumWidth(), kTipsWidgetWidth) - kTipsTitleSides;
        ui->title->setMinimumWidth(std::min(ui->title->fontMetrics().horizontalAdvance(title) + 2, room));
    }
    adjustSize();
    setDpiFixedSize(0, 0);

    // QDialog::exec deletes a dialog that has Qt::WA_DeleteOnClose before it returns, so neither
    // this method nor its caller may touch the box afterwards.
    if (m_blocking)
        return exec();
    show();
    Utils::centerWidget(parentWidget(), this, 0, 0, false);
    return 0;
}

void TipsWidget::setTexts(const QString& text, const QString& title, const QString& buttonText,
                          bool closeOnPopWindowSignal)
{
    setContent(text, title, QString(), buttonText, false, closeOnPopWindowSignal);
}

void TipsWidget::setBlocking(bool blocking) { m_blocking = blocking; }

void TipsWidget::setCloseButtonVisible(bool visible)
{
    m_closeButtonShown = visible;
    ui->widget_4->setVisible(visible);
    ui->pushButton_close->setVisible(visible);
}

void TipsWidget::setLeftButtonStyle(const QString& style) { ui->pushButton_left->setStyleSheet(style); }

void TipsWidget::setRightButtonStyle(const QString& style) { ui->pushButton_right->setStyleSheet(style); }

void TipsWidget::greyOutLeftButton()
{
    ui->pushButton_left->setStyleSheet(QStringLiteral(
        "QPushButton{border:1px solid #D3D3D3;border-radius:4px;background:transparent;color:#D3D3D3;"
        "font-size:16px;line-height:22px;}"));
    ui->pushButton_left->setEnabled(false);
}

void TipsWidget::greyOutRightButton()
{
    ui->pushButton_right->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;border-radius:4px;background:#D3D3D3;color:#FFFFFF;"
        "font-size:16px;line-height:22px;}"));
    ui->pushButton_right->setEnabled(false);
}

void TipsWidget::useNativeWindowLook()
{
    setWindowKind(2);
    setWindowTitle(tr("Tessaly"));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    // The translucent card also turned the system background off; the native window fills itself white.
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_NoSystemBackground, false);
    // The automatic background fill paints with the palette's Window colour, so the white palette
    // and the fill flag below work together.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    removeShadow();
    ui->gridLayout_2->setContentsMargins(0, 0, 0, 0);
    ui->frame->setStyleSheet(QStringLiteral("#frame{background:#FFFFFF;border:none;border-radius:0px;}"));
    setDpiFixedSize(400, 162);
}

void TipsWidget::finish()
{
    // Hiding comes first: QDialog passes a close of a visible dialog to reject, which ignores it
    // for a non-blocking box, and the box would stay open. For a blocking box, hiding ends exec
    // with 0.
    hide();
    close();
}

void TipsWidget::on_pushButton_left_clicked()
{
    // reject emits -1 and makes exec return 0, so a blocking box never sends 0 through the signal.
    if (m_blocking) {
        reject();
        return;
    }
    // Hidden before the signal, so that a handler opening another window does not do so beneath
    // this topmost modal box.
    hide();
    emit pushButtonClicked(0);
    finish();
}

void TipsWidget::on_pushButton_right_clicked()
{
    if (m_blocking) {
        emit pushButtonClicked(-1);
        accept();
        return;
    }
    // The box is on its way out; a second click must not count again.
    ui->pushButton_right->setEnabled(false);
    hide();
    emit pushButtonClicked(1);
    finish();
}

void TipsWidget::on_pushButton_close_clicked()
{
    if (m_blocking) {
        reject();
        return;
    }
    emit pushButtonClicked(-1);
    finish();
}

void TipsWidget::reject()
{
    // Esc and the window's close request do not end a box that is not blocking.
    if (!m_blocking)
        return;
    emit pushButtonClicked(-1);
    QDialog::reject();
}

void TipsWidget::keyPressEvent(QKeyEvent* event)
{
    // Without the close button, Esc goes on to QDialog, which calls reject: a blocking box ends
    // with 0 and a non-blocking one stays.
    if (event->key() == Qt::Key_Escape && m_closeButtonShown) {
        on_pushButton_close_clicked();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
