/*
 * Turns a push button into a row of an icon label and a text label, with an optional second text
 * and icon at the right end. The content setters funnel into setContentStyled, which resets
 * margins, spacing, icon size and text style together. Adjustments through the layout, icon size
 * and label style setters therefore have to come after the content is set. While the button is
 * disabled, an event filter on the button itself can show a separate tip widget.
 */
#include "Tools/widgets/ButtonWithIcon.h"

#include "Tools/util/Utils.h"
#include "Tools/widgets/QBkgLabel.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

namespace {
const QString kLightToolTip = QStringLiteral(
    "QToolTip{border:1px solid rgb(118, 118, 118); background-color: #ffffff; color:#484848; font-size:12px;}");
const QString kActiveBox = QStringLiteral(
    "QPushButton{width:110px;height:48px;border-radius:8px;border:none;}"
    "QPushButton:hover{background-color:rgba(142, 152, 180, 0.15);}"
    "QPushButton:checked{background-color:rgba(8, 148, 247, 0.2);}");
const QString kInactiveBox = QStringLiteral(
    "QPushButton{width:110px;height:48px;border-radius:8px;border:none;background-color:rgba(142, 152, 180, 0.15);}");
}

ButtonWithIcon::ButtonWithIcon(QWidget* parent) : QPushButton(parent)
{
    m_layout = new QHBoxLayout(this);
    m_iconLabel = new QBkgLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("Icon_Label"));
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("Text_Label"));
    // Plain text keeps names or messages that contain markup from being rendered as rich text.
    m_textLabel->setTextFormat(Qt::PlainText);
    m_layout->addWidget(m_iconLabel);
    m_layout->addWidget(m_textLabel);
    m_iconLabel->setCursor(Qt::PointingHandCursor);
    m_textLabel->setCursor(Qt::PointingHandCursor);
    setCursor(Qt::PointingHandCursor);
    // Filtering its own events lets the button act on Enter and Leave before the normal button
    // handling sees them.
    installEventFilter(this);
}

// Fills the placeholders in order: colour "#1D2341", 14, 400 and 22 give a 14 px text of weight
// 400 with a 22 px line height.
QString ButtonWithIcon::textStyle(const QString& colour, int fontPx, int weight, int linePx)
{
    return QStringLiteral("QLabel{text-align: left;color: %1;border: none;font-size: %2px;font-weight: %3;"
                          "line-height: %4px;background-color:transparent;} ")
        .arg(colour)
        .arg(fontPx)
        .arg(weight)
        .arg(linePx);
}

// Replaces the first icon and text with their whole appearance. The right, top and bottom margins
// become 0, so margins set earlier are lost.
void ButtonWithIcon::setContentStyled(const QString& iconPath, const QString& text, int leftMargin, int spacing,
                                      const QSize& iconSize, const QString& textStyleSheet, bool elide)
{
    m_layout->setContentsMargins(leftMargin, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_iconLabel->setStyleSheet(QStringLiteral("border: none;background-color:transparent;"));
    m_iconLabel->setFixedSize(iconSize);
    m_iconLabel->setImage(iconPath);
    m_iconLabel->setImageSize(iconSize.width(), iconSize.height());
    m_iconLabel->setImageLeftVCentered(0);

    m_textLabel->setText(text);
    // Elision uses the button's width at this moment and is not repeated on a later resize, so
    // give the button its size first.
    const QString shown = elide ? m_textLabel->fontMetrics().elidedText(text, Qt::ElideRight, width()) : text;
    m_textLabel->setText(shown);
    QString sheet = textStyleSheet;
    // Only a shortened text gets a tooltip with the full wording. Its style goes into the label's
    // own sheet because a Qt tooltip takes its style from the widget it belongs to.
    if (shown != text) {
        m_textLabel->setToolTip(Utils::plainToolTip(text));
        sheet += kLightToolTip;
    } else {
        // Clears what an earlier, longer text may have left behind.
        m_textLabel->setToolTip(QString());
    }
    m_textLabel->setStyleSheet(sheet);
}

// The presets from here to setContentUnelided differ only in left margin, gap, icon size, text
// style and whether a long text is shortened.
void ButtonWithIcon::setContentMuted(const QString& iconPath, const QString& text)
{
    setContentStyled(iconPath, text, 0, 8, QSize(25, 25), textStyle(QStringLiteral("#8E98B4"), 16, 400, 22), true);
}

void ButtonWithIcon::setContentPlain(const QString& iconPath, const QString& text)
{
    setContentStyled(iconPath, text, 16, 4, QSize(34, 32),
                     QStringLiteral("QLabel{text-align: left;color: #1D2341;border: none;font-size: 14px;"
                                    "line-height: 22px;background-color:transparent;}"),
                     true);
}

void ButtonWithIcon::setContentWide(const QString& iconPath, const QString& text)
{
    setContentStyled(iconPath, text, 24, 8, QSize(16, 16), textStyle(QStringLiteral("#1D2341"), 14, 400, 22), true);
}

void ButtonWithIcon::setContentNarrow(const QString& iconPath, const QString& text)
{
    setContentStyled(iconPath, text, 4, 8, QSize(16, 16), textStyle(QStringLiteral("#1D2341"), 14, 400, 22), true);
}

void ButtonWithIcon::setContentSmallWhite(const QString& iconPath, const QString& text)
{
    setContentStyled(iconPath, text, 10, 10, QSize(12, 9), textStyle(QStringLiteral("#FFFFFF"), 12, 400, 20), true);
}

// Shows the text in full however long it is, so it never gets a tooltip.
void ButtonWithIcon::setContentUnelided(const QString& iconPath, const QString& text)
{
    setContentStyled(iconPath, text, 0, 5, QSize(16, 16), textStyle(QStringLiteral("#1D2341"), 14, 400, 22), false);
}

// The inactive state also disables the button, which is what allows the tip from setDisabledTip to
// appear.
void ButtonWithIcon::setActive(const QString& iconPath, const QString& text, bool active)
{
    setStyleSheet(active ? kActiveBox : kInactiveBox);
    setEnabled(active);
    setContentStyled(iconPath, text, 8, 16, QSize(32, 32), textStyle(QStringLiteral("#1D2341"), 16, 400, 22), true);
}

// An empty icon path or an empty text leaves the first pair as it was. The right-hand items are
// created on the first call and kept, so repeated calls do not add further ones.
void ButtonWithIcon::setContent(const QString& iconPath, const QString& text, const QString& secondIconPath,
                                const QString& secondText)
{
    if (!iconPath.isEmpty() && !text.isEmpty())
        setContentStyled(iconPath, text, 4, 8, QSize(16, 16), textStyle(QStringLiteral("#1D2341"), 14, 400, 22), true);
    // The expanding spacer has to enter the layout before the second text and icon, since it is
    // what pushes them to the right end.
    if (!m_spacer) {
        m_spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_layout->addSpacerItem(m_spacer);
    }
    if (!m_secondTextLabel) {
        m_secondTextLabel = new QLabel(this);
        m_secondTextLabel->setObjectName(QStringLiteral("Text2_Label"));
        m_secondTextLabel->setTextFormat(Qt::PlainText);
        m_secondTextLabel->setStyleSheet(textStyle(QStringLiteral("#8E98B4"), 14, 400, 22));
        m_layout->addWidget(m_secondTextLabel);
    }
    if (!m_secondIconLabel) {
        m_secondIconLabel = new QBkgLabel(this);
        m_secondIconLabel->setObjectName(QStringLiteral("Icon2_Label"));
        m_secondIconLabel->setImage(secondIconPath);
        m_secondIconLabel->setImageSize(16, 16);
        m_secondIconLabel->setCentered();
        m_secondIconLabel->setFixedSize(16, 24);
        m_layout->addWidget(m_secondIconLabel);
    }
    m_secondTextLabel->setText(secondText);
}

// Call this after the content setters, as each new content sets its own margins.
void ButtonWithIcon::setLayoutMargin(int margin) { m_layout->setContentsMargins(margin, margin, margin, margin); }

void ButtonWithIcon::setLayoutContentsMargins(int left, int top, int right, int bottom)
{
    m_layout->setContentsMargins(left, top, right, bottom);
}

void ButtonWithIcon::setLayoutSpacing(int spacing) { m_layout->setSpacing(spacing); }

QBkgLabel* ButtonWithIcon::setIconPath(const QString& path)
{
    m_iconLabel->setImage(path);
    return m_iconLabel;
}

// Writes straight to the label, bypassing the shortening and tooltip steps of setContentStyled.
void ButtonWithIcon::setLabelText(const QString& text) { m_textLabel->setText(text); }

void ButtonWithIcon::setIconFixedSize(int width, int height) { m_iconLabel->setFixedSize(width, height); }

void ButtonWithIcon::setLabelStyleSheet(const QString& styleSheet) { m_textLabel->setStyleSheet(styleSheet); }

ButtonWithIcon* ButtonWithIcon::setDisabledTip(QWidget* tip)
{
    m_tip = tip;
    return this;
}

// Counts the spacer as well: 2 items after construction, 5 once setContent has added the spacer,
// second text and second icon.
int ButtonWithIcon::layoutItemCount() const { return m_layout->count(); }

bool ButtonWithIcon::eventFilter(QObject* watched, QEvent* event)
{
    // An enabled button or one without a tip falls through to the usual handling.
    if (watched == this && !isEnabled() && m_tip) {
        if (event->type() == QEvent::Enter) {
            m_tip->show();
            // The cursor position is in screen coordinates, which suits a tip that is a window of
            // its own. The (5, 14) offset keeps it from opening under the pointer.
            m_tip->move(QCursor::pos() + QPoint(5, 14));
            // Returning true ends the event here, so the button does not process it further.
            return true;
        }
        if (event->type() == QEvent::Leave) {
            m_tip->hide();
            return true;
        }
    }
    return QPushButton::eventFilter(watched, event);
}
