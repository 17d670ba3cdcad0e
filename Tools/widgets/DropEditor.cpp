/*
 * Joins a line edit, a caption button and a pop-up menu into one framed input. Edits of the field
 * refresh the remove button and the counter, are signalled at once and, if asked for, again after
 * a pause in typing. Clicks on the arrow or the caption emit toggleDropMenu, whose connection to
 * toggleMenu is cut while the menu is open and restored a moment after it hides. In drop-list
 * style a clicked row travels through setCurrentIndex to the caption and currentItemChanged. An
 * event filter colours the frame by focus and hover.
 */
#include "Tools/widgets/DropEditor.h"

#include "Tools/util/AppResources.h"
#include "Tools/widgets/DropEditMenu.h"
#include "Tools/widgets/ItemString.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "ui_DropEditor.h"

#include <QPropertyAnimation>

namespace {
const QString kGreyFrame = QStringLiteral("#widgetP{border-radius: 4px;border: 1px solid rgba(142,152,180,0.5000);}");
const QString kBlueFrame = QStringLiteral("#widgetP{border-radius: 4px;border: 1px solid rgba(8, 148, 247, 1);}");
}

DropEditor::DropEditor(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::DropEditor>())
{
    initAppResources();
    // Also connects the slots named on_, object, signal to their widgets. Renaming a widget or
    // such a slot breaks the link without a compile error.
    ui->setupUi(this);
    ui->widgetP->setStyleSheet(kGreyFrame);
    ui->pushButtonArrow->setImage(QStringLiteral(":/res/newui/down.png"));
    ui->pushButtonArrow->setCheckedImage(QStringLiteral(":/res/newui/up.png"));
    ui->pushButtonArrow->setImageSize(16, 16);
    ui->pushButtonArrow->setCentered();

    ui->pushButtonLeftIcon->hide();
    ui->pushButtonAction->hide();
    // The two inputs are watched for focus, the frame widget for the mouse entering and leaving;
    // eventFilter tells them apart by the watched object.
    ui->lineEditLeft->installEventFilter(this);
    ui->pushButtonText->installEventFilter(this);
    ui->widgetP->installEventFilter(this);

    m_menu = new DropEditMenu(this);
    m_menu->clearItems();
    connectToggle();
    connect(m_menu, &DropEditMenu::hidden, this, &DropEditor::onMenuHidden);

    ui->lineEditLeft->setAttribute(Qt::WA_MacShowFocusRect, false);
    ui->pushButtonText->hide();

    m_delayTimer.setInterval(kTextDelayMs);
    connect(&m_delayTimer, &QTimer::timeout, this, [this] {
        // The timer repeats by default, so it is stopped here to give one signal per pause.
        m_delayTimer.stop();
        emit dropEditDelayTextChanged();
    });

    setRemoveEnabled(false);
    setEyeEnabled(false);
    setArrowVisible(false);
    setCountVisible(false);
    setPasswordMode(false);

    // Focus given to one of these buttons lands in the field, so hasInputFocus still holds and the
    // remove button does not vanish while it is being used.
    ui->pushButtonRemove->setFocusProxy(ui->lineEditLeft);
    ui->pushButtonEye->setFocusProxy(ui->lineEditLeft);
    ui->labelCount->setFocusProxy(ui->lineEditLeft);
    ui->pushButtonAction->setFocusProxy(ui->lineEditLeft);
    ui->pushButtonArrow->setFocusProxy(ui->pushButtonText);
    QPalette palette = ui->lineEditLeft->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(142, 152, 180));
    ui->lineEditLeft->setPalette(palette);
}

// Defined here because the unique_ptr needs the complete Ui::DropEditor to delete it, and the
// header only declares that class.
DropEditor::~DropEditor() = default;

// An editor at (100, 200) of 300 x 40 with a menu 150 high gives x 100, y 200 + 40 + 4 = 244,
// width 300, height 150.
QRect DropEditor::menuGeometry(const QPoint& editorGlobalTopLeft, const QSize& editorSize, int menuHeight)
{
    return QRect(editorGlobalTopLeft.x(), editorGlobalTopLeft.y() + editorSize.height() + 4, editorSize.width(),
                 menuHeight);
}

void DropEditor::setPlaceholderText(const QString& text) { ui->lineEditLeft->setPlaceholderText(text); }

// Writes both the caption and the field, so the text is right in either style. A changed field
// also runs on_lineEditLeft_textChanged.
void DropEditor::setText(const QString& text)
{
    ui->pushButtonText->setText(text);
    ui->lineEditLeft->setText(text);
}

void DropEditor::clear() { ui->lineEditLeft->clear(); }

void DropEditor::clearQuietly()
{
    ui->lineEditLeft->clear();
    // Clearing a filled field may itself start the timer, so the stop must come after it. This
    // also drops a signal still pending from earlier typing; dropEditTextChanged is sent all the
    // same.
    m_delayTimer.stop();
}

QString DropEditor::text() const
{
    QString text = ui->lineEditLeft->text();
    // A grouped "123 456 789" is returned as "123456789". Without grouping, blanks are part of
    // what was typed and stay.
    if (ui->lineEditLeft->isFormatting())
        text.remove(QLatin1Char(' '));
    return text;
}

NumberLineEdit* DropEditor::lineEdit() const { return ui->lineEditLeft; }

QBkgPushButton* DropEditor::actionButton() const { return ui->pushButtonAction; }

QBkgPushButton* DropEditor::leftIconButton() const { return ui->pushButtonLeftIcon; }

void DropEditor::setArrowVisible(bool visible) { ui->pushButtonArrow->setVisible(visible); }

void DropEditor::setRemoveVisible(bool visible) { ui->pushButtonRemove->setVisible(visible); }

void DropEditor::setEyeVisible(bool visible) { ui->pushButtonEye->setVisible(visible); }

void DropEditor::setActionVisible(bool visible) { ui->pushButtonAction->setVisible(visible); }

void DropEditor::setLeftIconVisible(bool visible) { ui->pushButtonLeftIcon->setVisible(visible); }

void DropEditor::setCountVisible(bool visible)
{
    ui->labelCount->setVisible(visible);
    m_countVisible = visible;
    // Forced, so that the label and countText() are brought up to date even when the counter is
    // being hidden.
    updateCount(true);
}

// Gives permission only; whether the button shows now is decided in updateRemoveButton.
void DropEditor::setRemoveEnabled(bool enabled)
{
    m_removeEnabled = enabled;
    updateRemoveButton();
}

void DropEditor::setEyeEnabled(bool enabled)
{
    m_eyeEnabled = enabled;
    if (!enabled)
        ui->pushButtonEye->hide();
}

// A checked eye means hidden text. setChecked does not emit clicked, so this cannot call itself
// through on_pushButtonEye_clicked.
void DropEditor::setPasswordMode(bool on)
{
    ui->lineEditLeft->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    ui->pushButtonEye->setChecked(on);
}

void DropEditor::usePasswordStyle()
{
    setPasswordMode(true);
    setRemoveEnabled(true);
    setEyeEnabled(true);
    // setRemoveEnabled may just have shown the button if the field has focus and text. It comes
    // back with the next focus or text change.
    ui->pushButtonRemove->hide();
    ui->pushButtonEye->show();
}

void DropEditor::useDropListStyle()
{
    ui->pushButtonText->show();
    ui->lineEditLeft->hide();
    ui->pushButtonArrow->show();
    setRemoveEnabled(false);
    setEyeEnabled(false);
    m_dropList = true;
    // The unique connection keeps a second call of this method from reporting each row click
    // twice.
    connect(m_menu, &DropEditMenu::itemClicked, this, &DropEditor::onMenuItemClicked, Qt::UniqueConnection);
}

void DropEditor::addMenuText(const QString& text) { m_menu->addTextItem(text); }

int DropEditor::currentIndex() const { return m_menu->currentIndex(); }

void DropEditor::setCurrentIndex(int index, bool silent)
{
    m_menu->setCurrentIndex(index);
    // Outside drop-list style only the menu's selection moves: no caption, focus change or signal.
    if (!m_dropList)
        return;
    releaseFocus();
    // Rows that are not ItemString have no text to offer, so the caption stays as it was.
    if (auto* row = qobject_cast<ItemString*>(m_menu->currentItemWidget()))
        ui->pushButtonText->setText(row->text());
    if (!silent)
        emit currentItemChanged(index);
}

void DropEditor::removeBorder()
{
    // The flag keeps setFrame from bringing the border back at the next focus or hover.
    m_borderless = true;
    ui->widgetP->setStyleSheet(QString());
}

void DropEditor::clearInnerMargin() { ui->horizontalLayout_2->setContentsMargins(0, 0, 0, 0); }

void DropEditor::setLeftSpacing()
{
    ui->horizontalSpacer->changeSize(15, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer's new size takes effect only once its layout is invalidated.
    ui->horizontalLayout_2->invalidate();
}

void DropEditor::setLeftIconPointer() { ui->pushButtonLeftIcon->setCursor(Qt::PointingHandCursor); }

void DropEditor::setTextPadding(int px)
{
    // This replaces the field's whole style sheet, so font size and colour are given again with
    // the padding.
    ui->lineEditLeft->setStyleSheet(QStringLiteral("padding-left:%1px;font-size: 14px;color: #1D2341;").arg(px));
}

void DropEditor::setDelayedTextSignal(bool on) { m_delayedText = on; }

void DropEditor::updateRemoveButton()
{
    ui->pushButtonRemove->setVisible(m_removeEnabled && hasInputFocus() && !ui->lineEditLeft->text().isEmpty());
}

// Shows length and limit, such as "7/20" for "123 456": grouping blanks count here, unlike in
// text(). While the counter is hidden, edits skip the work unless `force` is set.
void DropEditor::updateCount(bool force)
{
    if (!m_countVisible && !force)
        return;
    ui->labelCount->setText(
        QStringLiteral("%1/%2").arg(ui->lineEditLeft->text().size()).arg(ui->lineEditLeft->maxLength()));
}

bool DropEditor::hasInputFocus() const { return ui->lineEditLeft->hasFocus() || ui->pushButtonText->hasFocus(); }

QString DropEditor::countText() const { return ui->labelCount->text(); }

QString DropEditor::frameStyleSheet() const { return ui->widgetP->styleSheet(); }

void DropEditor::toggleMenu()
{
    if (m_menu->isVisible()) {
        // Hiding emits the menu's hidden signal, so onMenuHidden runs from here as well.
        m_menu->hide();
        ui->pushButtonArrow->setChecked(false);
        return;
    }
    // The click that closes the pop-up must not open it again at once; reconnected after it hides.
    disconnect(this, &DropEditor::toggleDropMenu, this, &DropEditor::toggleMenu);
    const QRect target = menuGeometry(mapToGlobal(QPoint(0, 0)), size(), m_menu->height());
    // The width is set before showing, so the animation changes only the height, from 20 pixels to
    // the full height within 50 ms.
    m_menu->resize(target.width(), m_menu->height());
    m_menu->show();
    auto* animation = new QPropertyAnimation(m_menu, "geometry", m_menu);
    animation->setDuration(kMenuAnimationMs);
    animation->setStartValue(QRect(target.x(), target.y(), target.width(), kMenuStartHeight));
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    ui->pushButtonArrow->setChecked(true);
}

void DropEditor::on_pushButtonRemove_clicked()
{
    // Emptying the field runs the text handler first, so receivers of removeClicked find it
    // already empty.
    setText(QString());
    ui->lineEditLeft->setFocus();
    emit removeClicked();
}

void DropEditor::on_pushButtonEye_clicked(bool checked)
{
    setPasswordMode(checked);
    ui->lineEditLeft->setFocus();
}

void DropEditor::on_lineEditLeft_textChanged(const QString&)
{
    updateRemoveButton();
    updateCount(false);
    // The field's current text: a grouping line edit may have regrouped it meanwhile.
    emit dropEditTextChanged(ui->lineEditLeft->text());
    if (m_delayedText) {
        // Every edit restarts the wait: edits at 0, 300 and 600 ms bring one delayed signal, at
        // 1100 ms.
        m_delayTimer.stop();
        m_delayTimer.start();
    }
}

void DropEditor::on_pushButtonText_clicked() { emit toggleDropMenu(); }

void DropEditor::on_pushButtonArrow_clicked() { emit toggleDropMenu(); }

void DropEditor::on_lineEditLeft_returnPressed()
{
    if (!m_enterEnabled)
        return;
    m_delayTimer.stop();
    emit enterPressed();
}

void DropEditor::on_pushButtonAction_clicked() { emit actionButtonClicked(); }

void DropEditor::on_pushButtonLeftIcon_clicked() { emit leftIconBtnClicked(); }

// Only observes; the event goes on to the base class. The frame is blue while an input has focus
// or the mouse is over it, so each leaving event checks the other condition before turning it
// grey. The remove button follows focus alone.
bool DropEditor::eventFilter(QObject* watched, QEvent* event)
{
    const bool input = watched == ui->lineEditLeft || watched == ui->pushButtonText;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (input) {
            setFrame(true);
            updateRemoveButton();
        }
        break;
    case QEvent::FocusOut:
        if (input) {
            if (!m_hovered)
                setFrame(false);
            updateRemoveButton();
        }
        break;
    case QEvent::Enter:
        if (watched == ui->widgetP) {
            m_hovered = true;
            setFrame(true);
        }
        break;
    case QEvent::Leave:
        if (watched == ui->widgetP) {
            m_hovered = false;
            setFrame(hasInputFocus());
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Used at construction and after every hide. A doubled connection would run toggleMenu twice per
// click, opening and closing the menu at once.
void DropEditor::connectToggle()
{
    connect(this, &DropEditor::toggleDropMenu, this, &DropEditor::toggleMenu, Qt::UniqueConnection);
}

void DropEditor::onMenuHidden()
{
    // For 220 ms after hiding, a click still emits toggleDropMenu but finds toggleMenu
    // disconnected. With `this` as context, the call is dropped if the editor is destroyed first.
    QTimer::singleShot(kReopenDelayMs, this, [this] {
        connectToggle();
        ui->pushButtonArrow->setChecked(false);
        ui->lineEditLeft->setFocus();
    });
}

void DropEditor::onMenuItemClicked(QWidget* row)
{
    auto* text = qobject_cast<ItemString*>(row);
    // A text row knows its own index; for another widget the list is searched, giving -1 if it is
    // not a row.
    setCurrentIndex(text ? text->index() : m_menu->rowOf(row), false);
}

void DropEditor::releaseFocus()
{
    // Handing focus to the parent takes it from the inputs, so the frame turns grey unless the
    // mouse is over it. Without a parent the focus stays.
    if (QWidget* parent = parentWidget())
        parent->setFocus();
    update();
}

void DropEditor::setFrame(bool blue)
{
    if (!m_borderless)
        ui->widgetP->setStyleSheet(blue ? kBlueFrame : kGreyFrame);
}
