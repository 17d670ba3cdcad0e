/*
 * Paints a label's pixmap scaled to the contents rectangle; both the painting and the geometry
 * read the label's current pixmap, so no size is cached.
 */
#include "Tools/widgets/FittedPicture.h"

#include <QPainter>

FittedPicture::FittedPicture(QWidget* parent) : QLabel(parent) {}

QRect FittedPicture::pictureRect() const
{
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return QRect();
    const QRect room = contentsRect();
    // Dividing by the ratio gives logical pixels: 400x200 at ratio 2 is 200x100, which a 100x100
    // room scales to 100x50.
    const QSize size = (picture.size() / picture.devicePixelRatio()).scaled(room.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(room.center());
    return target;
}

void FittedPicture::paintEvent(QPaintEvent* event)
{
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), picture);
}
