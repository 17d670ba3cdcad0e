/*
 * Measures a live widget tree and reports what a user would see as broken, such as cut or crossing
 * text, tight buttons, uneven fields and blank pictures. The checks keep no results between calls:
 * they take a root or window, visit the widgets shown there, compare what each one has to draw
 * with the room its style and ancestors leave, and return readable messages. An empty list of
 * messages means nothing was found, and a null root gives an empty list. Sizes are read as they
 * stand, so the window has to be shown and laid out before a check runs.
 */
#include "ScreenChecks.h"

#include "Find.h"
#include "platform/bridge/QWebWidget.h"
#include "Tools/widgets/QBkgBase.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtMath>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace ScreenChecks {

namespace {
// A pixel of rounding between the font's advance and the layout.
constexpr int kSlack = 1;

// Gives a message enough to find the widget by: a QLabel with the object name "title" becomes
// "QLabel#title", and without an object name the class stands alone. Pictures also uses this name
// as part of its duplicate key.
QString nameOf(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    return name;
}

// Text that already carries an ellipsis counts as shortened on purpose, so the callers skip it
// instead of measuring it. The single character counts anywhere in the text, three dots just at
// its end.
bool elided(const QString& text) { return text.contains(QChar(0x2026)) || text.endsWith(QLatin1String("...")); }

// Shown, and in the same window as `root` (other windows are checked on their own).
bool showing(const QWidget* w, const QWidget* root)
{
    // findChildren also returns dialogs that are children of the root, and the window comparison
    // drops those. A widget squeezed to zero width or height can still be visible to Qt, yet the
    // user sees nothing of it.
    return w->isVisible() && w->isVisibleTo(root) && w->window() == root->window() && w->width() > 0 && w->height() > 0;
}

QString fault(const QWidget* w, const QString& text, int need, int room, const char* direction)
{
    // The places are filled by number, so the direction word lands between the two sizes:
    // QLabel#title "Settings": needs 80 px wide, has 60.
    return QStringLiteral("%1 \"%2\": needs %3 px %4, has %5").arg(nameOf(w), text).arg(need).arg(QLatin1String(direction)).arg(room);
}

QString labelFault(const QLabel* label)
{
    const QString text = label->text();
    // A label that holds a picture or a movie shows that instead of text, so there is no text to
    // measure.
    if (text.isEmpty() || elided(text) || !label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
        return QString();
    // QLabel keeps its margin inside the contents rectangle, so it comes off all four sides here.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // A negative indent means that QLabel picks one itself; it counts as none here so that it
    // cannot widen the room.
    const int indent = qMax(label->indent(), 0);
    const int width = room.width() - indent;
    // AutoText leaves the choice to the content, so the same Qt test is asked here. Taking markup
    // for plain text would measure the tags as if they were drawn.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        // A text document has a margin of its own by default, which would be added to the needed
        // size although the label's room has already been reduced.
        doc.setDocumentMargin(0);
        doc.setDefaultFont(label->font());
        doc.setHtml(text);
        if (label->wordWrap()) {
            // With wrapping the width is given and the height is what can run out; without it the
            // lines keep their ideal width and the width is compared instead.
            doc.setTextWidth(width);
            const int need = qCeil(doc.size().height());
            if (need > room.height() + kSlack)
                return fault(label, doc.toPlainText(), need, room.height(), "high");
            return QString();
        }
        const int need = qCeil(doc.idealWidth());
        return need > width + kSlack ? fault(label, doc.toPlainText(), need, width, "wide") : QString();
    }
    const QFontMetrics fm = label->fontMetrics();
    if (label->wordWrap()) {
        // The rectangle is over a million pixels high, so the height never limits the layout and
        // the result is the true height at this width. Three lines of 16 px need 48, which is a
        // fault in a room of 32 since 48 > 32 + 1.
        const QRect need = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | label->alignment(), text);
        if (need.height() > room.height() + kSlack)
            return fault(label, text, need.height(), room.height(), "high");
        return QString();
    }
    // Without wrapping just the explicit line breaks count, so the widest line sets the need.
    int need = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        need = qMax(need, fm.horizontalAdvance(line));
    return need > width + kSlack ? fault(label, text, need, width, "wide") : QString();
}

// A text widget reaching past one of its ancestors is cut there (lists scroll their rows out on purpose).
QString clipFault(const QWidget* w, const QWidget* root)
{
    // Climbs from the parent to the root and stops at the first ancestor the widget sticks out of,
    // so one widget gives at most one message of this kind.
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
        // The second test catches the viewport, whose parent is the scroll area. Ancestors inside
        // the scrolled content have been checked by then; from here outwards being cut is normal.
        if (qobject_cast<const QAbstractScrollArea*>(up) || (up->parentWidget() && qobject_cast<const QAbstractScrollArea*>(up->parentWidget())))
            return QString();
        // Brings the widget into the ancestor's own coordinates, where the ancestor's rectangle
        // starts at 0,0. A widget at x 150 with width 80 covers 150 to 229 and so leaves a parent
        // 200 px wide, which ends at 199.
        const QRect inside(w->mapTo(up, QPoint(0, 0)), w->size());
        if (!up->rect().contains(inside))
            return QStringLiteral("%1 \"%2\": reaches past %3 (%4,%5 %6x%7 in %8x%9)")
                .arg(nameOf(w), Find::text(w), nameOf(up))
                .arg(inside.x()).arg(inside.y()).arg(inside.width()).arg(inside.height())
                .arg(up->width()).arg(up->height());
        // The test stands after the comparison, so the root itself still counts as something that
        // can cut the widget.
        if (up == root || up->isWindow())
            break;
    }
    return QString();
}

QString plain(QString text)
{
    // A single '&' marks the mnemonic and is not drawn.
    text.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString());
    // The first step removes the last '&' of each run, so "&Open" is already "Open" and "A && B"
    // already "A & B". Longer runs still need this one: "&&&&" has become "&&&" and turns into
    // "&&", the two that are drawn.
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

QString buttonFault(const QAbstractButton* button)
{
    // Measured without mnemonic marks, since a '&' that is not drawn would add its width to the
    // need.
    const QString text = plain(button->text());
    if (text.isEmpty() || elided(text))
        return QString();
    const QFontMetrics fm = button->fontMetrics();
    int need = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        need = qMax(need, fm.horizontalAdvance(line));
    int room = 0;
    // initFrom copies just the general widget state. Text, icon and icon size are set by hand so
    // that the style works out its rectangle for this very button.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Each kind of button has its own contents rectangle in the style; for check boxes and radio
    // buttons it leaves out the indicator.
    if (qobject_cast<const QCheckBox*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
        // The icon shares the contents with the text, with 4 px between them: a text of 60 px
        // beside a 16 px icon needs 80.
        need += button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
        need += button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    } else if (qobject_cast<const QPushButton*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        need += button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    } else if (auto* tool = qobject_cast<const QToolButton*>(button)) {
        // A tool button is measured against its plain contents rectangle. An icon adds to the
        // width just when it stands beside the text, not when it is above it.
        room = tool->contentsRect().width();
        if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
            need += tool->iconSize().width() + 4;
        // The text of an icon-only button is never drawn, so it cannot be cut.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return QString();
    } else {
        room = button->contentsRect().width();
    }
    return need > room + kSlack ? fault(button, text, need, room, "wide") : QString();
}

// Resource or file names in a style sheet's url(...) values.
QStringList styleImages(const QString& sheet)
{
    QStringList names;
    // Quotes and spaces around the name are optional, and the name ends at the first quote or
    // closing bracket.
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?([^'\")]+)['\"]?\\s*\\)"));
    auto it = url.globalMatch(sheet);
    while (it.hasNext()) {
        const QString name = it.next().captured(1).trimmed();
        // QImage opens resources by a leading colon, not by the qrc scheme: "qrc:/img/a.png" loses
        // three characters and becomes ":/img/a.png".
        names << (name.startsWith(QLatin1String("qrc:")) ? name.mid(3) : name);
    }
    names.removeDuplicates();
    return names;
}
} // namespace

// Compares siblings alone, because their geometry is given in the same parent's coordinates and
// needs no mapping. Texts with different parents are left to crossingTexts.
QStringList overlappingTexts(const QWidget* root)
{
    QStringList faults;
    if (!root)
        return faults;
    // findChildren returns descendants without the widget it is called on, so the root is added by
    // hand; otherwise its direct children would not be compared.
    QList<const QWidget*> parents{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        parents << w;
    for (const QWidget* parent : parents) {
        QList<const QWidget*> texts;
        for (const QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const bool textWidget = qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w);
            if (textWidget && showing(w, root) && !Find::text(w).isEmpty())
                texts << w;
        }
        for (int i = 0; i < texts.size(); ++i) {
            // Starting after i visits each pair once and never compares a widget with itself.
            for (int j = i + 1; j < texts.size(); ++j) {
                // Rectangles that merely touch do not intersect: one ending at x 99 and one
                // starting at x 100 are fine.
                if (texts[i]->geometry().intersects(texts[j]->geometry()))
                    faults << QStringLiteral("%1 \"%2\" overlaps %3 \"%4\"")
                                  .arg(nameOf(texts[i]), Find::text(texts[i]), nameOf(texts[j]), Find::text(texts[j]));
            }
        }
    }
    return faults;
}

namespace {
// A QR code painted over the picture (its placeholder is not what the user sees).
bool isQrCode(const QWidget* w)
{
    // The instances of the template for different bases are unrelated types, so each one is tried
    // in turn. A class template cannot carry Q_OBJECT, hence dynamic_cast instead of qobject_cast.
    if (auto* b = dynamic_cast<const QBkgBase<QPushButton>*>(w))
        return !b->qrContent().isEmpty();
    if (auto* l = dynamic_cast<const QBkgBase<QLabel>*>(w))
        return !l->qrContent().isEmpty();
    if (auto* p = dynamic_cast<const QBkgBase<QWidget>*>(w))
        return !p->qrContent().isEmpty();
    return false;
}
} // namespace

// True when every pixel equals the first one. A null image is not flat, so a missing picture is
// not mistaken for a blank one; an image of a single pixel is.
bool isFlat(const QImage& source)
{
    if (source.isNull())
        return false;
    // In this format a pixel is exactly one QRgb, which is what makes reading a scan line through
    // the cast below valid. Alpha is part of the value, so a shape on a transparent ground is not
    // flat.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

QStringList offScreen(const QWidget* window)
{
    QStringList faults;
    if (!window || !window->isVisible())
        return faults;
    // The frame includes the title bar and borders, which can cross the edge while the client area
    // still fits.
    const QRect frame = window->frameGeometry();
    // The centre decides which screen the window belongs to, so one reaching over two screens is
    // judged by the one holding its middle. With its centre on no screen it is held against the
    // primary one and reported.
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Leaves out what the desktop reserves, such as a task bar. On an area 1920 px wide, a frame
    // at x 1500 with width 600 reaches 2099, past the last column 1919.
    const QRect area = screen->availableGeometry();
    if (!area.contains(frame))
        faults << QStringLiteral("%1 at %2,%3 %4x%5 crosses the screen's edge (%6,%7 %8x%9)")
                      .arg(nameOf(window))
                      .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                      .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    return faults;
}

QStringList cutTexts(const QWidget* root)
{
    QStringList faults;
    if (!root)
        return faults;
    // The root can be a label or a button itself, and findChildren would leave it out.
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        if (!showing(w, root))
            continue;
        QString f;
        if (auto* label = qobject_cast<const QLabel*>(w))
            f = labelFault(label);
        else if (auto* button = qobject_cast<const QAbstractButton*>(w))
            f = buttonFault(button);
        if (!f.isEmpty())
            faults << f;
        // Separate from the check above, as a text can fit its widget while the widget is cut by
        // an ancestor, so one widget may give two messages. The root is exempt because its
        // ancestors lie outside what is being checked.
        if (w != root && !Find::text(w).isEmpty() && (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w))) {
            const QString clipped = clipFault(w, root);
            if (!clipped.isEmpty())
                faults << clipped;
        }
    }
    return faults;
}

QList<Picture> pictures(const QWidget* root)
{
    QList<Picture> found;
    if (!root)
        return found;
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets << w;
    // Puts a picture on the list with its flatness, flat or not, and leaves the judgement to the
    // caller. Null images are dropped.
    auto check = [&](const QWidget* w, const QString& picture, const QImage& image) {
        if (image.isNull())
            return;
        const Picture p{nameOf(w), picture, isFlat(image)};
        // The widget's name and the picture's name together are the key. The first entry with a
        // key stays and later ones are dropped, so rows of equal widgets do not repeat a picture.
        const bool seen = std::any_of(found.cbegin(), found.cend(), [&p](const Picture& q) {
            return q.widget == p.widget && q.name == p.name;
        });
        if (!seen)
            found << p;
    };
    for (const QWidget* w : widgets) {
        if (!showing(w, root))
            continue;
        // These tests are not exclusive: one widget can add its pixmap or icon, its background and
        // the images of its style sheet.
        if (auto* label = qobject_cast<const QLabel*>(w); label && !label->pixmap(Qt::ReturnByValue).isNull())
            check(w, QStringLiteral("pixmap of %1").arg(nameOf(w)), label->pixmap(Qt::ReturnByValue).toImage());
        if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->icon().isNull())
            check(w, QStringLiteral("icon of %1").arg(nameOf(w)), button->icon().pixmap(button->iconSize()).toImage());
        // The three template instances are tried in a chain, so a widget adds one background at
        // most. With a QR code painted over it, the background is not what is seen and is skipped.
        if (auto* b = dynamic_cast<const QBkgBase<QPushButton>*>(w); b && !isQrCode(w))
            check(w, b->imagePath(), b->image().toImage());
        else if (auto* l = dynamic_cast<const QBkgBase<QLabel>*>(w); l && !isQrCode(w))
            check(w, l->imagePath(), l->image().toImage());
        else if (auto* p = dynamic_cast<const QBkgBase<QWidget>*>(w); p && !isQrCode(w))
            check(w, p->imagePath(), p->image().toImage());
        // Reads the widget's own sheet; one set on an ancestor is read when that ancestor is
        // visited.
        for (const QString& name : styleImages(w->styleSheet())) {
            const QImage image(name);
            // A name that does not load as an image is passed over without an entry.
            if (!image.isNull())
                check(w, name, image);
        }
    }
    return found;
}

namespace {
// The root comes first, then its shown descendants. The empty list for a null root is what lets
// cutFields and blankWebAreas go without a check of their own.
QList<const QWidget*> shownWidgets(const QWidget* root)
{
    QList<const QWidget*> widgets;
    if (!root)
        return widgets;
    if (showing(root, root))
        widgets << root;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (showing(w, root))
            widgets << w;
    }
    return widgets;
}

// The text a field draws: the style draws its text as it is, a field that draws its own (elided to its
// room) tells it as its "shownText". An elided text is checked as drawn: its "…" must fit whole.
QString drawnText(const QWidget* field, const QString& text)
{
    // An unset property gives an invalid value, which is different from one set to an empty
    // string: the empty one is taken as it is, and the callers then find nothing to measure.
    const QVariant shown = field->property("shownText");
    return shown.isValid() ? shown.toString() : text;
}

int advance(const QFontMetrics& fm, const QString& text)
{
    int need = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        need = qMax(need, fm.horizontalAdvance(line));
    return need;
}

QString lineEditFault(const QLineEdit* edit)
{
    const bool placeholder = edit->text().isEmpty();
    // displayText is what appears on screen, so a password is measured by its mask characters and
    // not by its letters.
    const QString text = placeholder ? edit->placeholderText() : drawnText(edit, edit->displayText());
    // A placeholder written with dots is left alone, but a typed or self-elided text with dots is
    // still measured, since its dots must fit too.
    if (text.isEmpty() || (placeholder && elided(text)))
        return QString();
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = edit->rect();
    // A field without a frame passes a line width of 0, so the style takes nothing off for one.
    panel.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        panel.state |= QStyle::State_ReadOnly;
    const QMargins margins = edit->textMargins();
    // Qt keeps two pixels between the text area and the text.
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit)
                     .adjusted(margins.left() + 2, margins.top(), -margins.right() - 2, -margins.bottom());
    // Icons and buttons inside the field (a clear button, a search icon) take their part of it.
    for (const QWidget* child : edit->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A child that is hidden or lies wholly outside the text area takes no room from it.
        if (!child->isVisible() || !child->geometry().intersects(room))
            continue;
        // The child's centre tells which side it eats from. In a room from 4 to 195, a clear
        // button from 176 to 195 has its centre on the right, so the room now ends at 175. The
        // room shrinks as the loop runs, so several icons add up.
        if (child->geometry().center().x() > room.center().x())
            room.setRight(qMin(room.right(), child->geometry().left() - 1));
        else
            room.setLeft(qMax(room.left(), child->geometry().right() + 1));
    }
    const QFontMetrics metrics = edit->fontMetrics();
    // QLineEdit elides its placeholder to its text area by the text's exact (fractional) width.
    if (placeholder && metrics.elidedText(text, Qt::ElideRight, room.width()) == text)
        return QString();
    const int need = metrics.horizontalAdvance(text);
    // A placeholder that gets this far was elided by the test above, so it is a fault even when
    // its rounded width seems to fit. The one pixel of slack is for typed text.
    if (!placeholder && need <= room.width() + kSlack)
        return QString();
    return QStringLiteral("%1 %2 \"%3\": needs %4 px wide, has %5")
        .arg(nameOf(edit), QLatin1String(placeholder ? "placeholder" : "text"), text)
        .arg(need)
        .arg(room.width());
}

QString comboFault(const QComboBox* combo)
{
    if (combo->isEditable())
        return QString(); // its line edit is checked as one
    // Measures the current entry alone; the others in the list are not looked at.
    const QString text = drawnText(combo, combo->currentText());
    if (text.isEmpty())
        return QString();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.currentText = text;
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    // Asks the style for the part left to the text, without the frame and the arrow.
    const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    int need = combo->fontMetrics().horizontalAdvance(text);
    // The icon is drawn inside that same part, so it counts towards the need together with a 4 px
    // gap.
    if (!option.currentIcon.isNull())
        need += option.iconSize.width() + 4;
    return need > room.width() + kSlack ? fault(combo, text, need, room.width(), "wide") : QString();
}

// A text area hides what it holds when the text runs past a scroll bar that is not shown.
template <class Edit>
QString textAreaFault(const Edit* edit)
{
    // A template because QTextEdit and QPlainTextEdit offer the same calls without sharing a base
    // class that declares them all.
    const QString text = edit->toPlainText();
    const QString shown = text.isEmpty() ? edit->placeholderText() : text;
    if (shown.isEmpty())
        return QString();
    const QScrollBar* vertical = edit->verticalScrollBar();
    const QScrollBar* horizontal = edit->horizontalScrollBar();
    if (!text.isEmpty()) {
        // A maximum above 0 means that the content is larger than the viewport. That is fine while
        // the bar is shown, as the user can tell there is more.
        if (vertical->maximum() > 0 && !vertical->isVisible())
            return QStringLiteral("%1 \"%2\": runs %3 px past its height without a scroll bar").arg(nameOf(edit), text.left(40)).arg(vertical->maximum());
        if (horizontal->maximum() > 0 && !horizontal->isVisible())
            return QStringLiteral("%1 \"%2\": runs %3 px past its width without a scroll bar").arg(nameOf(edit), text.left(40)).arg(horizontal->maximum());
        // The placeholder is not drawn once there is text, so its check below is for empty areas.
        return QString();
    }
    // The placeholder is drawn wrapped in the viewport, inside the document's margin.
    const int margin = qCeil(edit->document()->documentMargin());
    const QRect room = edit->viewport()->rect().adjusted(margin, margin, -margin, -margin);
    const QRect need = edit->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, shown);
    return need.height() > room.height() + kSlack ? QStringLiteral("%1 placeholder \"%2\": needs %3 px high, has %4")
                                                        .arg(nameOf(edit), shown).arg(need.height()).arg(room.height())
                                                  : QString();
}

// Whether a button shows a box: what it draws of itself alone, over nothing, at its left and right edges
// differs from what lies just outside it in the window's picture `shot`, both above and below the band of
// its text (the letters of a link reach its edges too). A text as high as the button leaves no room for a
// box.
bool drawsBox(const QWidget* button, const QImage& shot)
{
    // Splits the height into the band of the text and the strips around it. A button 32 px high
    // with a 16 px font gives 8 and 24, so rows 1 to 7 and 24 to 30 are searched for a box.
    const int textTop = (button->height() - button->fontMetrics().height()) / 2;
    const int textBottom = button->height() - textTop;
    // With less than 2 px above the text the upper strip would hold no row at all, and below 6 px
    // of width the two edges come too close to tell apart.
    if (button->width() < 6 || textTop < 2)
        return false;
    QImage image(button->size(), QImage::Format_ARGB32);
    // Starting from transparent makes alpha tell what the button painted itself from what it left
    // open.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // Empty render flags leave out the window background and the child widgets, both of which
        // would pass for the button's own drawing.
        const_cast<QWidget*>(button)->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    const QPoint origin = button->mapTo(button->window(), QPoint(0, 0));
    const auto differs = [](QRgb a, QRgb b) {
        // A channel has to differ by more than 24 of 255, so faint shading does not count as a
        // box.
        return qAbs(qRed(a) - qRed(b)) > 24 || qAbs(qGreen(a) - qGreen(b)) > 24 || qAbs(qBlue(a) - qBlue(b)) > 24;
    };
    // Some row of [top, bottom) shows the button's own colour at columns [from, to] against the outside.
    auto drawn = [&](int from, int to, int outsideX, int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            const QPoint outside(outsideX, origin.y() + y);
            // A button at the window's edge has nothing beside it in the picture, so white stands
            // in for the outside.
            const QRgb behind = shot.valid(outside) ? shot.pixel(outside) : qRgb(255, 255, 255);
            for (int x = from; x <= to; ++x) {
                const QRgb own = image.pixel(x, y);
                // Pixels half transparent or less, such as soft corners and shadows, are not taken
                // as the box's colour.
                if (qAlpha(own) > 128 && differs(own, behind))
                    return true;
            }
        }
        return false;
    };
    auto edge = [&](int from, int to, int outsideX) {
        // The outermost rows are left out, and both strips must show the colour, so a single
        // underline does not make a box.
        return drawn(from, to, outsideX, 1, textTop) && drawn(from, to, outsideX, textBottom, button->height() - 1);
    };
    // Compares the two outer columns on each side with the pixel column just beyond them. Both
    // sides are required, so a bar along one side is not a box.
    return edge(0, 1, origin.x() - 1) && edge(image.width() - 2, image.width() - 1, origin.x() + button->width());
}

QString tightButtonFault(const QAbstractButton* button, const QImage& shot)
{
    const QString text = plain(button->text());
    if (text.isEmpty())
        return QString();
    QRect contents;
    int need = advance(button->fontMetrics(), text);
    if (auto* push = qobject_cast<const QPushButton*>(button)) {
        // A flat push button draws no box at rest, so there is no edge to keep a distance from.
        if (push->isFlat())
            return QString();
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        need += button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    } else if (auto* tool = qobject_cast<const QToolButton*>(button)) {
        // An auto-raise button has no box until the mouse is over it, and in the other two styles
        // no text stands alone between the left and right edges.
        if (tool->autoRaise() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            return QString();
        contents = tool->contentsRect();
        if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
            need += tool->iconSize().width() + 4;
    } else {
        return QString(); // check boxes and radio buttons draw no box around their text
    }
    // Comes after the cheap tests because it renders the button.
    if (!drawsBox(button, shot))
        return QString();
    static const QRegularExpression leftAligned(QStringLiteral("text-align\\s*:\\s*left"));
    static const QRegularExpression rightAligned(QStringLiteral("text-align\\s*:\\s*right"));
    // Takes the text as centred unless the button's own sheet says otherwise. With contents from
    // 10 to 109 and a need of 60 the centre is 59, so the text starts at 59 + 1 - 30 = 30 and ends
    // at 89.
    int left = contents.center().x() + 1 - need / 2;
    if (leftAligned.match(button->styleSheet()).hasMatch())
        left = contents.left();
    else if (rightAligned.match(button->styleSheet()).hasMatch())
        left = contents.right() + 1 - need;
    const int before = left;
    const int after = button->width() - (left + need);
    // The tighter side decides, measured to the button's outer edge. A text wider than its button
    // gives a negative distance and is reported as well.
    if (qMin(before, after) >= kButtonPadding)
        return QString();
    return QStringLiteral("%1 \"%2\": text %3 px from the left and %4 px from the right edge of its box (at least %5)")
        .arg(nameOf(button), text)
        .arg(before)
        .arg(after)
        .arg(kButtonPadding);
}

// Where a widget draws its text or picture, in the coordinates of `top`, cut to what its ancestors show.
QRect visiblePart(const QWidget* w, QRect inner, const QWidget* top)
{
    // Moves the rectangle from the widget's coordinates to the window's, then trims it by each
    // ancestor on the way up. Something scrolled or cut out of view ends up empty and can meet
    // nothing.
    QRect shown(w->mapTo(top, inner.topLeft()), inner.size());
    for (const QWidget* up = w->parentWidget(); up && up != top; up = up->parentWidget())
        shown &= QRect(up->mapTo(top, QPoint(0, 0)), up->size());
    return shown & top->rect();
}

// One painted text or picture. The widget is borrowed and must outlive the list, and the rectangle
// is in window coordinates, so entries with different parents can be compared directly.
struct Drawn
{
    const QWidget* widget;
    QRect rect;
    bool text;
};

QList<Drawn> drawnThings(const QWidget* root)
{
    QList<Drawn> drawn;
    const QWidget* top = root->window();
    for (const QWidget* w : shownWidgets(root)) {
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
            const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
            if (!pixmap.isNull()) {
                // A pixmap made for a dense screen holds more pixels than it covers: 64x64 at a
                // ratio of 2 is drawn 32x32. Scaled contents fill the room whatever the pixmap's
                // size.
                const QSize size = label->hasScaledContents() ? room.size() : pixmap.size() / pixmap.devicePixelRatio();
                drawn << Drawn{w, visiblePart(w, QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room), top), false};
            } else if (!label->text().isEmpty()) {
                const QString text = Qt::mightBeRichText(label->text()) ? Find::text(label) : label->text();
                const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
                // Uses the place the text takes inside the label, not the whole label, so an empty
                // stretch of a wide label may lie under another text. Whatever runs past the room
                // is cut off here and left to cutTexts.
                drawn << Drawn{w, visiblePart(w, label->fontMetrics().boundingRect(room, flags, text) & room, top), true};
            }
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !plain(button->text()).isEmpty()) {
            const int need = qMin(advance(button->fontMetrics(), plain(button->text())), button->width());
            const int height = qMin(button->fontMetrics().height(), button->height());
            QRect text(0, 0, need, height);
            if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
                // The indicator stands on the left, so the text is placed against the right end.
                // With width 120 and a need of 80 it covers 39 to 119.
                text.moveTopRight(QPoint(button->width() - 1, (button->height() - height) / 2));
                text.setLeft(qMax(0, button->width() - need - 1));
            } else {
                text.moveCenter(button->rect().center());
            }
            drawn << Drawn{w, visiblePart(w, text, top), true};
        }
    }
    return drawn;
}

// True when one widget lies somewhere inside the other.
bool related(const QWidget* a, const QWidget* b) { return a->isAncestorOf(b) || b->isAncestorOf(a); }

// True when `under` lies entirely below a widget of `over`'s branch that is stacked above `under`'s branch.
bool hiddenUnder(const Drawn& under, const Drawn& over)
{
    const QWidget* top = under.widget->window();
    // Climbs from the covering widget until its parent also contains the other one. That is the
    // level at which the two branches are siblings and their stacking can be compared.
    for (const QWidget* cover = over.widget; cover && cover != top; cover = cover->parentWidget()) {
        const QWidget* parent = cover->parentWidget();
        if (!parent || !parent->isAncestorOf(under.widget))
            continue;
        // `cover` and `under`'s branch are siblings under `parent`: the later one is drawn over the other.
        const QWidget* branch = under.widget;
        // Ends for certain, because the parent was just found to be an ancestor of this widget.
        while (branch->parentWidget() != parent)
            branch = branch->parentWidget();
        const QObjectList& order = parent->children();
        // Qt paints children in list order, so an earlier place means this branch lies below and
        // hides nothing.
        if (order.indexOf(const_cast<QWidget*>(cover)) < order.indexOf(const_cast<QWidget*>(branch)))
            return false;
        // Full cover is required: a text that still shows in part is a crossing the user sees.
        return QRect(cover->mapTo(top, QPoint(0, 0)), cover->size()).contains(under.rect);
    }
    return false;
}

// The box a user sees of a field: the field, or the frame around it that holds no other field.
bool isField(const QWidget* w)
{
    // The line edit inside a combo box or spin box is part of that field. Counting it as well
    // would make two fields of one.
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget()) && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w);
}

const QWidget* formOf(const QWidget* w, const QWidget* root)
{
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
        // Stops at a page of a stacked widget, so fields on different pages, never seen together,
        // are not lined up with each other.
        if (up == root || up->isWindow() || qobject_cast<const QStackedWidget*>(up->parentWidget()))
            return up;
    }
    return root;
}
} // namespace

QStringList cutFields(const QWidget* root)
{
    QStringList faults;
    for (const QWidget* w : shownWidgets(root)) {
        QString f;
        // The line edits inside editable combo boxes and spin boxes are descendants as well, so
        // they are measured here on their own turn.
        if (auto* edit = qobject_cast<const QLineEdit*>(w))
            f = lineEditFault(edit);
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            f = comboFault(combo);
        else if (auto* area = qobject_cast<const QTextEdit*>(w))
            f = textAreaFault(area);
        else if (auto* plainArea = qobject_cast<const QPlainTextEdit*>(w))
            f = textAreaFault(plainArea);
        if (!f.isEmpty())
            faults << f;
    }
    return faults;
}

QStringList tightButtons(const QWidget* root)
{
    QStringList faults;
    if (!root)
        return faults;
    // One picture of the whole window serves all buttons, since drawsBox looks up each button's
    // surroundings in window coordinates.
    const QImage shot = root->window()->grab().toImage();
    for (const QWidget* w : shownWidgets(root)) {
        if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            const QString f = tightButtonFault(button, shot);
            if (!f.isEmpty())
                faults << f;
        }
    }
    return faults;
}

QStringList crossingTexts(const QWidget* root)
{
    QStringList faults;
    if (!root)
        return faults;
    const QList<Drawn> drawn = drawnThings(root);
    for (int i = 0; i < drawn.size(); ++i) {
        for (int j = i + 1; j < drawn.size(); ++j) {
            const Drawn& a = drawn[i];
            const Drawn& b = drawn[j];
            // Two pictures may lie over each other by design, so at least one of the pair has to
            // be text.
            if (!a.text && !b.text)
                continue;
            // Siblings are the business of overlappingTexts; a widget and its own children are one thing.
            if (a.widget->parentWidget() == b.widget->parentWidget() || related(a.widget, b.widget))
                continue;
            const QRect meet = a.rect & b.rect;
            // An overlap one pixel wide or high is put down to rounding, and what is fully hidden
            // beneath the other's branch is not seen at all.
            if (meet.width() < 2 || meet.height() < 2 || hiddenUnder(a, b) || hiddenUnder(b, a))
                continue;
            auto what = [](const Drawn& d) {
                return d.text ? QStringLiteral("%1 \"%2\"").arg(nameOf(d.widget), Find::text(d.widget))
                              : QStringLiteral("the picture of %1").arg(nameOf(d.widget));
            };
            faults << QStringLiteral("%1 is drawn over %2 (%3x%4 px at %5,%6)")
                          .arg(what(b), what(a))
                          .arg(meet.width())
                          .arg(meet.height())
                          .arg(meet.x())
                          .arg(meet.y());
        }
    }
    return faults;
}

QStringList misalignedFields(const QWidget* root)
{
    QStringList faults;
    if (!root)
        return faults;
    const QWidget* top = root->window();
    struct Box
    {
        const QWidget* field;
        QRect rect;
        bool labelled = false; // a label or a check box to its left in its row
    };
    // Grouped by form, so a field is compared just with those of the same form. The order of the
    // forms in a hash is not fixed, so messages of different forms may change places between runs.
    QHash<const QWidget*, QList<Box>> forms;
    for (const QWidget* w : shownWidgets(root)) {
        if (!isField(w))
            continue;
        const QWidget* form = formOf(w, root);
        // Grows outwards one frame at a time, and the 16 px allowance counts from the box reached
        // so far: a 32 px field accepts a 44 px frame, which in turn accepts a parent of up to 60
        // px.
        const QWidget* box = w;
        // A frame around the field alone (a prefix, an icon) is what the user sees as the field.
        while (box->parentWidget() && box->parentWidget() != form && box->parentWidget()->height() <= box->height() + 16) {
            const auto inside = box->parentWidget()->findChildren<QWidget*>();
            // A parent that holds a second shown field is a row, not a frame around this one.
            if (std::count_if(inside.cbegin(), inside.cend(), [root](const QWidget* c) { return isField(c) && showing(c, root); }) > 1)
                break;
            box = box->parentWidget();
        }
        const QRect rect(box->mapTo(top, QPoint(0, 0)), box->size());
        // A label, or the check box that switches the field on, to its left in its row.
        const auto labels = form->findChildren<QWidget*>();
        const bool labelled = std::any_of(labels.cbegin(), labels.cend(), [&](const QWidget* l) {
            const bool names = qobject_cast<const QLabel*>(l) || qobject_cast<const QCheckBox*>(l) || qobject_cast<const QRadioButton*>(l);
            if (!names || Find::text(l).isEmpty())
                return false;
            // The label has to share some height with the box and end at its left edge, with 2 px
            // of tolerance. One inside the box, such as a prefix, belongs to the field and does
            // not count.
            const QRect r(l->mapTo(top, QPoint(0, 0)), l->size());
            return showing(l, root) && !box->isAncestorOf(l) && r.top() < rect.bottom() && rect.top() < r.bottom()
                   && r.right() <= rect.left() + 2;
        });
        forms[form] << Box{w, rect, labelled};
    }
    for (auto it = forms.cbegin(); it != forms.cend(); ++it) {
        // The first field of each row, rows from the top.
        QList<Box> firsts;
        for (const Box& b : it.value()) {
            // A field leads its row when no other one sharing some of its height starts further
            // left. The address comparison works because both loops walk the same list.
            const bool first = std::none_of(it.value().cbegin(), it.value().cend(), [&b](const Box& o) {
                const bool sameRow = o.rect.top() < b.rect.bottom() && b.rect.top() < o.rect.bottom();
                return &o != &b && sameRow && o.rect.left() < b.rect.left();
            });
            if (first)
                firsts << b;
        }
        // Sorting by the top edge makes neighbours in the list neighbours on screen, which the
        // pairwise comparison below relies on.
        std::sort(firsts.begin(), firsts.end(), [](const Box& a, const Box& b) { return a.rect.top() < b.rect.top(); });
        for (int i = 1; i < firsts.size(); ++i) {
            const Box& above = firsts[i - 1];
            const Box& below = firsts[i];
            // The width that both fields cover, negative when they stand side by side. For 100 to
            // 399 above 110 to 409 it is 289, more than half of 300, so they form one column and
            // the 10 px between their left edges is reported.
            const int shared = qMin(above.rect.right(), below.rect.right()) - qMax(above.rect.left(), below.rect.left());
            // A field under its own label (a full-width area) and one after a label in its row are two layouts.
            if (shared < qMin(above.rect.width(), below.rect.width()) / 2 || qAbs(above.rect.left() - below.rect.left()) <= 1
                || above.labelled != below.labelled)
                continue;
            faults << QStringLiteral("%1 starts at x %2, %3 below it at x %4")
                          .arg(nameOf(above.field))
                          .arg(above.rect.left())
                          .arg(nameOf(below.field))
                          .arg(below.rect.left());
        }
    }
    return faults;
}

QStringList blankWebAreas(const QWidget* root)
{
    QStringList faults;
    for (const QWidget* w : shownWidgets(root)) {
        auto* web = qobject_cast<const QWebWidget*>(w);
        // A web area without an address has nothing to show, so being blank is right for it.
        if (!web || web->url().isEmpty())
            continue;
        // grab is not a const method, hence the cast. A page that has drawn anything has at least
        // two colours, while a null picture is not flat and gives no message.
        const QImage image = const_cast<QWebWidget*>(web)->grab().toImage();
        if (isFlat(image))
            faults << QStringLiteral("%1 (%2) shows one flat colour").arg(nameOf(web), web->url());
    }
    return faults;
}

} // namespace ScreenChecks
