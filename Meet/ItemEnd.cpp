#include "Meet/ItemEnd.h"

#include "platform/bridge/StandInCalls.h"

#include <QLabel>
#include <QVBoxLayout>

ItemEnd::ItemEnd(QWidget* parent, QListWidgetItem* listItem) : QWidget(parent), m_listItem(listItem)
{
    setObjectName(QStringLiteral("ItemEnd"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ItemEnd{background:#FFFFFF;border-radius:4px;}"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 12);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setStyleSheet(QStringLiteral("font-size:16px;color:#1D2341;"));
    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("label_details"));
    m_details->setStyleSheet(QStringLiteral("font-size:12px;color:#8E98B4;"));
    layout->addWidget(m_title);
    layout->addWidget(m_details);
}

ItemEnd::ItemEnd(int, QWidget* parent, QListWidgetItem* listItem) : ItemEnd(parent, listItem) {}

void ItemEnd::setData(const MeetingListItem& item)
{
    StandInCalls::record(QStringLiteral("ItemEnd::setData(%1)").arg(item.conferenceId));
    m_item = item;
    // Plain text: the subject and the names come from the service.
    m_title->setTextFormat(Qt::PlainText);
    m_details->setTextFormat(Qt::PlainText);
    m_title->setText(item.subject);
    m_details->setText(QStringLiteral("%1  %2  %3").arg(item.conferenceId, item.creatorName, item.startTime));
}
