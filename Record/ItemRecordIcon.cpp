#include "Record/ItemRecordIcon.h"

#include <QVBoxLayout>

ItemRecordIcon::ItemRecordIcon(bool creating, QWidget* parent)
    : QWidget(parent)
    , m_image(creating ? QStringLiteral(":/res/main/record/record_item_icon_creating.png")
                       : QStringLiteral(":/res/main/record/record_item_icon.png"))
{
    setFixedSize(112, 63);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("widgetTmp"));
    picture->setMinimumSize(112, 63);
    picture->setAttribute(Qt::WA_StyledBackground);
    picture->setStyleSheet(QStringLiteral("QWidget#widgetTmp{image:url(%1);background:transparent;}").arg(m_image));
    layout->addWidget(picture);
}
