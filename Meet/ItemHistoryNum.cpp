#include "Meet/ItemHistoryNum.h"

#include "Tools/util/Utils.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

ItemHistoryNum::ItemHistoryNum(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemHistoryNum"));
    m_topicLabel = new QLabel(this);
    m_topicLabel->setObjectName(QStringLiteral("labelTopic"));
    m_topicLabel->setFixedWidth(kTopicWidth);
    m_topicLabel->setStyleSheet(QStringLiteral("font-size: 14px; color: #1D2341;"));
    m_topicLabel->setTextFormat(Qt::PlainText);
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("labelNumber"));
    m_numberLabel->setStyleSheet(QStringLiteral("font-size: 12px; color: #8E98B4;"));
    m_numberLabel->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(2);
    layout->addWidget(m_topicLabel);
    layout->addWidget(m_numberLabel);
    resize(kTopicWidth + 24, 52);
}

void ItemHistoryNum::setData(const QPair<QString, QString>& numberAndTopic)
{
    m_topic = numberAndTopic.second;
    const QFontMetrics metrics(m_topicLabel->font());
    const QString shown = metrics.elidedText(m_topic, Qt::ElideRight, m_topicLabel->width());
    m_topicLabel->setText(shown);
    // The topic may look like markup; the tip shows it as typed.
    setToolTip(shown != m_topic ? Utils::plainToolTip(m_topic) : QString());
    m_numberLabel->setText(Utils::formatMeetingNumber(numberAndTopic.first));
}

QString ItemHistoryNum::number() const { return m_numberLabel->text(); }
