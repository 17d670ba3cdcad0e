/*
 * Builds the fixed 112 by 63 picture of a recording row: the constructor's flag chooses one of two
 * resource paths, which is kept for later queries and handed to the label filling the widget.
 */
#include "Record/ItemRecordIcon.h"

#include "Tools/widgets/ImageLabel.h"

#include <QVBoxLayout>

ItemRecordIcon::ItemRecordIcon(bool creating, QWidget* parent)
    : QWidget(parent)
    , m_image(creating ? QStringLiteral(":/res/main/record/record_item_icon_creating.png")
                       : QStringLiteral(":/res/main/record/record_item_icon.png"))
{
    setFixedSize(112, 63);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new ImageLabel(this);
    picture->setObjectName(QStringLiteral("widgetTmp"));
    picture->setMinimumSize(112, 63);
    picture->setImagePath(m_image);
    layout->addWidget(picture);
}
