/*
 * Keeps a path of crumb buttons in a scrolling row and cuts it back when an earlier crumb is
 * pressed. m_buttons holds the crumbs in the order of the layout, from the root to the current
 * place, and a stretching spacer follows the last one. updateButtons() appends a crumb and turns
 * the older ones into links; btnClickSlot() shortens the path and then reports the press. The list
 * holds QPointers, so a crumb deleted elsewhere reads as null and is skipped.
 */
#include "Book/DirBottons.h"

#include "Book/DirButton.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>

namespace {

const char kDirBottonsScrollBarStyle[] =
    "QScrollBar:horizontal{height:6px;background:transparent;border:none;border-radius:3px;}"
    "QScrollBar::handle:horizontal{background:rgba(142,152,180,0.5);min-width:10px;border-radius:3px;height:6px;}"
    "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:2px;border:none;}"
    "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:transparent;border-radius:20px;}";

} // namespace

DirBottons::DirBottons(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QWidget{border:none;}"));
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("m_scrollArea"));
    // The content widget grows to fill the viewport, which gives the spacer room to push the
    // crumbs to the left. Once their fixed widths no longer fit, the horizontal bar appears.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar lies on its page's own background: no grey box of an empty path's width.
    m_scrollArea->setStyleSheet(QStringLiteral("QAbstractScrollArea#m_scrollArea{border: none; background: transparent;}"));
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->verticalScrollBar()->hide();

    auto* content = new QWidget(m_scrollArea);
    content->setStyleSheet(QStringLiteral("border:0px;"));
    content->setAutoFillBackground(false);
    m_layout = new QHBoxLayout(content);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(content);
    m_scrollArea->horizontalScrollBar()->setValue(m_scrollArea->horizontalScrollBar()->maximum());
    m_scrollArea->horizontalScrollBar()->setStyleSheet(QLatin1String(kDirBottonsScrollBarStyle));

    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scrollArea);
    setContentsMargins(0, 0, 0, 0);
}

// The current crumb is grey and the others are blue: crumbStyle(12, true) gives 12px text in
// #8E98B4, crumbStyle(12, false) the same size in #0894F7.
QString DirBottons::crumbStyle(int fontSize, bool current)
{
    return QStringLiteral("\nmargin: 0px;\nheight: 22px;\nfont-size: %1px;\nfont-weight: 400;\ncolor: %2;\n"
                          "line-height: 22px;\ntext-align: left;\npadding:0px;\nborder:0px; ")
        .arg(fontSize)
        .arg(current ? QStringLiteral("#8E98B4") : QStringLiteral("#0894F7"));
}

void DirBottons::setBarWidth(int width)
{
    // This also moves the bar to its parent's top left corner, so a page that wants it elsewhere
    // has to move it after this call.
    setGeometry(0, 0, width, 30);
    m_scrollArea->setGeometry(0, 0, this->width(), height());
}

void DirBottons::addButton(const QString& key, const QString& text)
{
    addButton(key, text, QVariant());
}

void DirBottons::addButton(const QString& key, const QString& text, const QVariant& data)
{
    // The bar is the parent only for now; adding the button to the layout moves it under the
    // scrolled content widget.
    auto* button = new DirButton(this);
    // The text must be set before updateButtons(), which measures it for the button's fixed size.
    button->setText(text);
    button->setKey(key);
    button->setData(data);
    updateButtons(button);
}

QList<DirButton*> DirBottons::buttons() const
{
    QList<DirButton*> list;
    for (const QPointer<DirButton>& b : m_buttons) {
        if (b)
            list.append(b.data());
    }
    return list;
}

// Measures with the application's default font at m_fontSize pixels, the size crumbStyle() writes
// into the style, so the two have to change together.
QSize DirBottons::textSize(const QString& text) const
{
    QFont font;
    font.setPixelSize(m_fontSize);
    return QFontMetrics(font).boundingRect(text).size();
}

void DirBottons::applyLook(DirButton* button, bool current) const
{
    button->setStyleSheet(crumbStyle(m_fontSize, current));
    // The current crumb is disabled, so pressing the place one is already in emits nothing.
    button->setEnabled(!current);
}

void DirBottons::updateButtons(DirButton* button)
{
    if (!button)
        return;
    if (m_spacer) {
        // removeItem() hands the spacer back without deleting it, hence the delete. It has to go
        // before the new crumb is added, or it would end up between the crumbs.
        m_layout->removeItem(m_spacer);
        delete m_spacer;
        m_spacer = nullptr;
    }
    for (const QPointer<DirButton>& b : m_buttons) {
        if (!b)
            continue;
        // The former last crumb was disabled as the current place; this enables it again as a
        // link.
        applyLook(b, false);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(textSize(b->text()));
    }
    applyLook(button, true);
    // With a fixed size the layout cannot squeeze a long path; it scrolls instead.
    button->setFixedSize(textSize(button->text()));
    button->setObjectName(QStringLiteral("DIRBUTTON_%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))));

    m_layout->addWidget(button);
    m_spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_layout->addItem(m_spacer);
    m_buttons.append(button);
    // The slot runs on the press, while the button is still handling the mouse event.
    connect(button, &QPushButton::pressed, this, &DirBottons::btnClickSlot);
}

void DirBottons::removeCrumb(DirButton* button)
{
    // A cut-off crumb leaves the layout at once; it is deleted after the press that cut it has been handled.
    button->setText(QString());
    // A crumb waiting for deletion must not report another press.
    button->disconnect(this);
    m_layout->removeWidget(button);
    button->hide();
    button->deleteLater();
}

void DirBottons::btnClickSlot()
{
    // sender() is null when the slot is called directly and not through a signal; such a call does
    // nothing.
    auto* pressed = qobject_cast<DirButton*>(sender());
    if (!pressed || !m_buttons.contains(pressed))
        return;
    const QString key = pressed->key();
    const QVariant data = pressed->data();
    bool found = false;
    // The survivors go into a second list, so m_buttons is not altered while it is being walked.
    // With the path A, B, C, D and a press on B, A stays a link, B becomes the current place, C
    // and D are removed, and B's key and payload are reported.
    QList<QPointer<DirButton>> kept;
    for (const QPointer<DirButton>& b : m_buttons) {
        if (!b)
            continue;
        if (found) {
            removeCrumb(b);
            continue;
        }
        if (b == pressed) {
            applyLook(b, true);
            found = true;
        } else {
            applyLook(b, false);
        }
        kept.append(b);
    }
    // The shortened path is stored before the signal goes out and nothing is touched after it, so
    // a page may call clear() or addButton() from its handler.
    m_buttons = kept;
    emit buttonClickSignal(key, data);
}

// Emits nothing. The spacer stays in the layout until the next updateButtons() replaces it.
void DirBottons::clear()
{
    for (const QPointer<DirButton>& b : m_buttons) {
        if (b)
            removeCrumb(b);
    }
    m_buttons.clear();
}
