/*
 * Draws a four-state check box as an image on a button, with the current state in m_state. Clicks
 * on the picture or the text ask setState() for a new state; nextState() decides whether it is
 * granted, and only then do the image, the state and the signal follow. setCheckEnabled() writes
 * the state directly and silently, because nextState() refuses to go from a disabled state to an
 * enabled one.
 */
#include "Tools/widgets/CheckBox.h"

#include "Tools/util/AppResources.h"
#include "translation/translateText.h"
#include "ui_CheckBox.h"

CheckBox::CheckBox(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::CheckBox>())
{
    initAppResources();
    ui->setupUi(this);
    // Taken before the first applyImage(), which builds each later sheet from this base.
    m_baseStyle = ui->btn_check_box->styleSheet();
    applyImage(Unchecked);
    ui->btn_text->hide();
    setFixedSize(21, 21);
}

CheckBox::~CheckBox() = default;

QString CheckBox::imageOf(int state)
{
    switch (state) {
    case Checked:
        return QStringLiteral(":/res/tools/checkbox/checked.png");
    case UncheckedDisabled:
        return QStringLiteral(":/res/tools/checkbox/uncheck_disable.png");
    case CheckedDisabled:
        return QStringLiteral(":/res/tools/checkbox/checked_disable.png");
    default:
        return QStringLiteral(":/res/tools/checkbox/uncheck.png");
    }
}

int CheckBox::nextState(int current, int requested)
{
    switch (requested) {
    case Unchecked:
    case Checked:
        return (current == UncheckedDisabled || current == CheckedDisabled) ? current : requested;
    case CheckedDisabled:
        return current == UncheckedDisabled ? current : requested;
    case UncheckedDisabled:
        return current == CheckedDisabled ? current : requested;
    default:
        return current;
    }
}

void CheckBox::setState(int state, bool notify)
{
    const int next = nextState(m_state, state);
    // A refusal returns the current state, which differs from the one asked for: asking for 1 in
    // state 2 gives 2, and nothing changes. Asking for 1 in state 1 passes, so with notify it is
    // reported again.
    if (next != state)
        return;
    applyImage(state);
    // Stored before reporting, so that a listener reads the new state and may change it again.
    m_state = state;
    if (notify && (state == Unchecked || state == Checked))
        emit checkedSignal(state == Checked);
}

void CheckBox::setText(const QString& text, const QSize& extra, const QString& style)
{
    ui->btn_text->show();
    ui->btn_text->setText(text.isEmpty() ? translateText(QStringLiteral("全选")) : text);
    ui->btn_text->setStyleSheet(!style.isEmpty()
                                    ? style
                                    : QStringLiteral("width: 28px;height: 20px;font-size: 14px;font-weight: 400;"
                                                     "color: #1D2341;line-height: 20px;border: none;"
                                                     "background: transparent;"));
    // An extra of 40 x 0 gives a box of 61 x 21.
    setFixedSize(extra.isNull() ? QSize(50, 21) : QSize(21, 21) + extra);
}

void CheckBox::setCheckEnabled(bool enabled)
{
    if (enabled)
        m_state = Unchecked;
    else
        m_state = (m_state == Checked || m_state == CheckedDisabled) ? CheckedDisabled : UncheckedDisabled;
    applyImage(m_state);
}

void CheckBox::on_btn_check_box_clicked()
{
    if (m_state == Checked)
        setState(Unchecked, true);
    else if (m_state == Unchecked)
        setState(Checked, true);
}

// In either disabled state this asks for Unchecked, which nextState() refuses, so a click on the
// text does nothing.
void CheckBox::on_btn_text_clicked() { setState(m_state == Unchecked ? Checked : Unchecked, true); }

void CheckBox::applyImage(int state)
{
    // The image rule replaces the previous one instead of piling up on the button's style sheet.
    ui->btn_check_box->setStyleSheet(m_baseStyle + QStringLiteral("QPushButton{image: url(%1);}").arg(imageOf(state)));
}
