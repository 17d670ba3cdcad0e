#include "ScreenChecks.h"

#include "Find.h"
#include "Tools/widgets/QBkgBase.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QtMath>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace ScreenChecks {

namespace {
// A pixel of rounding between the font's advance and the layout.
constexpr int kSlack = 1;

QString nameOf(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    return name;
}

bool elided(const QString& text) { return text.contains(QChar(0x2026)) || text.endsWith(QLatin1String("...")); }

// Shown, and in the same window as `root` (other windows are checked on their own).
bool showing(const QWidget* w, const QWidget* root)
{
    return w->isVisible() && w->isVisibleTo(root) && w->window() == root->window() && w->width() > 0 && w->height() > 0;
}

QString fault(const QWidget* w, const QString& text, int need, int room, const char* direction)
{
    return QStringLiteral("%1 \"%2\": needs %3 px %4, has %5").arg(nameOf(w), text).arg(need).arg(QLatin1String(direction)).arg(room);
}

QString labelFault(const QLabel* label)
{
    const QString text = label->text();
    if (text.isEmpty() || elided(text) || !label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
        return QString();
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int indent = qMax(label->indent(), 0);
    const int width = room.width() - indent;
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(label->font());
        doc.setHtml(text);
        if (label->wordWrap()) {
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
        const QRect need = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | label->alignment(), text);
        if (need.height() > room.height() + kSlack)
            return fault(label, text, need.height(), room.height(), "high");
        return QString();
    }
    int need = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        need = qMax(need, fm.horizontalAdvance(line));
    return need > width + kSlack ? fault(label, text, need, width, "wide") : QString();
}

// A text widget reaching past one of its ancestors is cut there (lists scroll their rows out on purpose).
QString clipFault(const QWidget* w, const QWidget* root)
{
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up) || (up->parentWidget() && qobject_cast<const QAbstractScrollArea*>(up->parentWidget())))
            return QString();
        const QRect inside(w->mapTo(up, QPoint(0, 0)), w->size());
        if (!up->rect().contains(inside))
            return QStringLiteral("%1 \"%2\": reaches past %3 (%4,%5 %6x%7 in %8x%9)")
                .arg(nameOf(w), Find::text(w), nameOf(up))
                .arg(inside.x()).arg(inside.y()).arg(inside.width()).arg(inside.height())
                .arg(up->width()).arg(up->height());
        if (up == root || up->isWindow())
            break;
    }
    return QString();
}

QString plain(QString text)
{
    // A single '&' marks the mnemonic and is not drawn.
    text.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString());
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

QString buttonFault(const QAbstractButton* button)
{
    const QString text = plain(button->text());
    if (text.isEmpty() || elided(text))
        return QString();
    const QFontMetrics fm = button->fontMetrics();
    int need = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        need = qMax(need, fm.horizontalAdvance(line));
    int room = 0;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (qobject_cast<const QCheckBox*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
        need += button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
        need += button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    } else if (qobject_cast<const QPushButton*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        need += button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    } else if (auto* tool = qobject_cast<const QToolButton*>(button)) {
        room = tool->contentsRect().width();
        if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
            need += tool->iconSize().width() + 4;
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
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?([^'\")]+)['\"]?\\s*\\)"));
    auto it = url.globalMatch(sheet);
    while (it.hasNext()) {
        const QString name = it.next().captured(1).trimmed();
        names << (name.startsWith(QLatin1String("qrc:")) ? name.mid(3) : name);
    }
    names.removeDuplicates();
    return names;
}
} // namespace

QStringList overlappingTexts(const QWidget* root)
{
    QStringList faults;
    if (!root)
        return faults;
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
            for (int j = i + 1; j < texts.size(); ++j) {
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
    if (auto* b = dynamic_cast<const QBkgBase<QPushButton>*>(w))
        return !b->qrContent().isEmpty();
    if (auto* l = dynamic_cast<const QBkgBase<QLabel>*>(w))
        return !l->qrContent().isEmpty();
    if (auto* p = dynamic_cast<const QBkgBase<QWidget>*>(w))
        return !p->qrContent().isEmpty();
    return false;
}
} // namespace

bool isFlat(const QImage& source)
{
    if (source.isNull())
        return false;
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
    const QRect frame = window->frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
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
    auto check = [&](const QWidget* w, const QString& picture, const QImage& image) {
        if (image.isNull())
            return;
        const Picture p{nameOf(w), picture, isFlat(image)};
        const bool seen = std::any_of(found.cbegin(), found.cend(), [&p](const Picture& q) {
            return q.widget == p.widget && q.name == p.name;
        });
        if (!seen)
            found << p;
    };
    for (const QWidget* w : widgets) {
        if (!showing(w, root))
            continue;
        if (auto* label = qobject_cast<const QLabel*>(w); label && !label->pixmap(Qt::ReturnByValue).isNull())
            check(w, QStringLiteral("pixmap of %1").arg(nameOf(w)), label->pixmap(Qt::ReturnByValue).toImage());
        if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->icon().isNull())
            check(w, QStringLiteral("icon of %1").arg(nameOf(w)), button->icon().pixmap(button->iconSize()).toImage());
        if (auto* b = dynamic_cast<const QBkgBase<QPushButton>*>(w); b && !isQrCode(w))
            check(w, b->imagePath(), b->image().toImage());
        else if (auto* l = dynamic_cast<const QBkgBase<QLabel>*>(w); l && !isQrCode(w))
            check(w, l->imagePath(), l->image().toImage());
        else if (auto* p = dynamic_cast<const QBkgBase<QWidget>*>(w); p && !isQrCode(w))
            check(w, p->imagePath(), p->image().toImage());
        for (const QString& name : styleImages(w->styleSheet())) {
            const QImage image(name);
            if (!image.isNull())
                check(w, name, image);
        }
    }
    return found;
}

} // namespace ScreenChecks
