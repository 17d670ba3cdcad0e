#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// What the screen tour checks on a window it opened: the window lies on its screen, no label's or
// button's text is wider (or, wrapped, taller) than the widget, and no picture it shows is a single
// flat colour. Each check returns one line per fault, naming the widget.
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

// The pictures visible widgets inside `root` show: label pixmaps, button icons, the pictures of the
// picture buttons and labels, and the images their style sheets name.
QList<Picture> pictures(const QWidget* root);

// True when every pixel of the image has the same colour and opacity.
bool isFlat(const QImage& image);

} // namespace ScreenChecks
