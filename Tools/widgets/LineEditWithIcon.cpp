/*
 * Draws a frame around a line edit and lets hover, focus and text decide its colour and the delete
 * button. Events of the frame and the inner edit meet in eventFilter, with m_hovered remembering
 * the pointer between them. Text changes arrive through slots that setupUi connects by name, and
 * those slots pass them on as this class's own signals. The style methods replace whole style
 * sheets, so the last call wins.
 */
#include "Tools/widgets/LineEditWithIcon.h"

#include "Tools/util/AppResources.h"
#include "Tools/widgets/ImageLabel.h"
#include "ui_LineEditWithIcon.h"

namespace {
const QString kLineEditWithIconBlueFrame = QStringLiteral("border-radius: 4px;border: 1px solid rgba(8, 148, 247, 1);");
const QString kLineEditWithIconGreyFrame = QStringLiteral("border-radius: 4px;border: 1px solid rgba(142,152,180,0.5000);");
}

LineEditWithIcon::LineEditWithIcon(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::LineEditWithIconClass>())
{
    initAppResources();
    ui->setupUi(this);
    // An empty field emits no textChanged at start, so the button has to be hidden by hand.
    ui->pushButton_delete->hide();
    ui->widget->setStyleSheet(kLineEditWithIconGreyFrame);
    // Enter and Leave come from the frame, focus events from the edit; eventFilter needs both to
    // choose the colour.
    ui->widget->installEventFilter(this);
    ui->lineEdit->installEventFilter(this);
}

LineEditWithIcon::~LineEditWithIcon() = default;

// The picture is the button's icon, scaled down to the button as a style sheet's `image` would be, and
// shared among all boxes (see ImageLabel): a copy of its own for every box made would stay behind in the
// pixmap cache.
void LineEditWithIcon::setIcon(const QString& path)
{
    ui->pushButton->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    ui->pushButton->setIcon(ImageLabel::sharedImage(path));
    // The maximum size is known before any layout has run, whereas the current size may still
    // change.
    ui->pushButton->setIconSize(ui->pushButton->maximumSize());
}

void LineEditWithIcon::setIcons(const QString& first, const QString& second)
{
    Q_UNUSED(first)
    setIcon(second);
}

void LineEditWithIcon::setPlaceholderText(const QString& text) { ui->lineEdit->setPlaceholderText(text); }

void LineEditWithIcon::clear() { ui->lineEdit->setText(QString()); }

// Any text already entered is dropped, and listeners get textChangedSingal if there was some.
// setInputMode has no value that brings plain echo back; that goes through lineEdit().
void LineEditWithIcon::usePasswordMode()
{
    setInputMode(1);
    setIcon(QStringLiteral(":/res/log/eye_close.png"));
    ui->lineEdit->setText(QString());
}

QString LineEditWithIcon::text() const { return ui->lineEdit->text(); }

void LineEditWithIcon::setText(const QString& text) { ui->lineEdit->setText(text); }

void LineEditWithIcon::setInputMode(int mode)
{
    if (mode == 1)
        ui->lineEdit->setEchoMode(QLineEdit::Password);
}

QContextMenuEdit* LineEditWithIcon::lineEdit() const { return ui->lineEdit; }

void LineEditWithIcon::setTextColor(const QString& colour) { setTextStyle(colour); }

void LineEditWithIcon::setTextRgba(int r, int g, int b, double a)
{
    setTextStyle(QStringLiteral("rgba(%1,%2,%3,%4)").arg(r).arg(g).arg(b).arg(a));
}

// The colour is pasted into the sheet as it stands, so a name, "#333" or the form built by
// setTextRgba all work: 29, 35, 65 and 0.5 become "rgba(29,35,65,0.5)".
void LineEditWithIcon::setTextStyle(const QString& colour)
{
    ui->lineEdit->setStyleSheet(QStringLiteral("background: transparent;border: none;font-size: 14px;"
                                               "font-weight: 400;line-height: 22px;padding-left: 8px;color: %1;")
                                    .arg(colour));
}

// The new sheet replaces the one from setTextStyle, so a colour chosen earlier is lost. The
// alignment is a property of the edit and survives later sheet changes.
void LineEditWithIcon::useCenteredStyle()
{
    ui->widget->setStyleSheet(QString());
    ui->lineEdit->setStyleSheet(QStringLiteral("background: transparent;border: none;font-size: 14px;"
                                               "font-weight: 400;color: rgba(29, 35, 65, 1);line-height: 22px;"));
    ui->lineEdit->setAlignment(Qt::AlignCenter);
}

void LineEditWithIcon::setInputEnabled(bool enabled, const QString& text)
{
    Q_UNUSED(text)
    setEnabled(enabled);
}

QPushButton* LineEditWithIcon::iconButton() const { return ui->pushButton; }

// Follows hover and focus, because eventFilter rewrites this sheet.
QString LineEditWithIcon::frameStyleSheet() const { return ui->widget->styleSheet(); }

// Runs for typed text and for setText alike. The button is already up to date when listeners hear
// of the change.
void LineEditWithIcon::on_lineEdit_textChanged(const QString& text)
{
    ui->pushButton_delete->setVisible(!text.isEmpty());
    emit textChangedSingal(text);
}

void LineEditWithIcon::on_lineEdit_returnPressed() { emit returnPressedSignal(ui->lineEdit->text()); }

void LineEditWithIcon::on_pushButton_delete_clicked()
{
    // Clearing emits textChanged at once, so listeners get textChangedSingal with an empty text
    // before deleteBtnClick.
    ui->lineEdit->setText(QString());
    emit deleteBtnClick();
}

bool LineEditWithIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->widget) {
        if (event->type() == QEvent::Enter) {
            m_hovered = true;
            ui->widget->setStyleSheet(kLineEditWithIconBlueFrame);
        } else if (event->type() == QEvent::Leave) {
            m_hovered = false;
            // The focused edit keeps the frame blue after the pointer has gone; the later FocusOut
            // then finds m_hovered false and turns it grey.
            ui->widget->setStyleSheet(ui->lineEdit->hasFocus() ? kLineEditWithIconBlueFrame : kLineEditWithIconGreyFrame);
        }
    } else if (watched == ui->lineEdit) {
        if (event->type() == QEvent::FocusIn) {
            ui->widget->setStyleSheet(kLineEditWithIconBlueFrame);
            ui->pushButton_delete->setVisible(!ui->lineEdit->text().isEmpty());
        } else if (event->type() == QEvent::FocusOut) {
            ui->pushButton_delete->hide();
            // With the pointer still over the frame, the blue stays until Leave, which sees no
            // focus and sets grey.
            if (!m_hovered)
                ui->widget->setStyleSheet(kLineEditWithIconGreyFrame);
        }
    }
    // The base returns false, so the watched widgets still handle their events.
    return QWidget::eventFilter(watched, event);
}
