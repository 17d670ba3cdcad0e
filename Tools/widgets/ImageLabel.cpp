/*
 * Draws an icon looked up by path in a static table over the ordinary label. setImagePath picks
 * the icon and asks for a repaint; an empty path clears it.
 */
#include "Tools/widgets/ImageLabel.h"

#include <QHash>
#include <QPainter>

// The files are the program's own few pictures: the images stay for the program's life.
QIcon ImageLabel::sharedImage(const QString& path)
{
    static QHash<QString, QIcon> images;
    auto it = images.find(path);
    if (it == images.end())
        it = images.insert(path, QIcon(path));
    return it.value();
}

ImageLabel::ImageLabel(QWidget* parent) : QLabel(parent) {}

void ImageLabel::setImagePath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_image = path.isEmpty() ? QIcon() : sharedImage(path);
    update();
}

void ImageLabel::paintEvent(QPaintEvent* event)
{
    // Runs first, so the label's own background and text lie under the picture.
    QLabel::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter painter(this);
    m_image.paint(&painter, contentsRect(), Qt::AlignCenter);
}
