#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// What the screen tour checks on a window it opened: the window lies on its screen, no text is cut (labels,
// buttons, line edits and their placeholders, combo boxes, text areas), no button's text touches its
// border, no text overlaps another or a picture, the first fields of a form's rows start at one x, no web
// area stays one colour, and no picture it shows is a single flat colour. Each check returns one line per
// fault, naming the widget.
namespace ScreenChecks {

// The window's frame outside the available area of the screen that holds it.
QStringList offScreen(const QWidget* window);
// Visible labels, buttons, check boxes and radio buttons inside `root` whose text does not fit.
// Texts elided on purpose (ending in an ellipsis) are left out.
QStringList cutTexts(const QWidget* root);
// One picture a visible widget shows: the widget, the picture's file (or what it is of) and whether it is
// one flat colour.
struct Picture
{
    QString widget;
    QString name;
    bool flat = false;
};
// Visible labels and buttons with text inside `root` that overlap a sibling label or button with text.
QStringList overlappingTexts(const QWidget* root);
// Texts drawn over another text or a picture of another parent (a pop-up over digits, a caption over a
// picture): the drawn extents meet. A text entirely under a widget stacked above it is hidden, not crowded.
QStringList crossingTexts(const QWidget* root);

// Line edits whose text or placeholder is wider than their text area, combo boxes whose current text is
// wider than their field (the text as drawn: a field that draws its own text elided tells it as its
// "shownText" property, and its "…" must fit whole), text areas whose text runs past a scroll bar that is not shown or whose
// placeholder is taller than the area.
QStringList cutFields(const QWidget* root);
// Buttons that draw a box (a border or a filled background) with their text (and icon) closer than
// kButtonPadding px to its left or right edge.
constexpr int kButtonPadding = 4;
QStringList tightButtons(const QWidget* root);
// The first fields of the rows of a form (a window, or a page of a stacked widget) that lie one above the
// other but start at different x, when both or neither follow a label or the check box that switches them
// on in their row.
QStringList misalignedFields(const QWidget* root);
// Web areas (QWebWidget) with a page that show one flat colour.
QStringList blankWebAreas(const QWidget* root);

// The pictures visible widgets inside `root` show: label pixmaps, button icons, the pictures of the
// picture buttons and labels, and the images their style sheets name.
QList<Picture> pictures(const QWidget* root);

// True when every pixel of the image has the same colour and opacity.
bool isFlat(const QImage& image);

} // namespace ScreenChecks
