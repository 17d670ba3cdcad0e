/*
 * Lays out a day header as one left-aligned row, a small grey bar followed by a label, and reads
 * the text back from that label, so no separate copy is kept.
 */
#include "Record/RecordCloudItemDate.h"

#include <QHBoxLayout>
#include <QLabel>

RecordCloudItemDate::RecordCloudItemDate(const QString& text, QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(30);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* bar = new QLabel(this);
    bar->setFixedSize(4, 16);
    bar->setStyleSheet(QStringLiteral("QLabel{background: #8E98B4;border-radius: 1px;}"));
    layout->addWidget(bar);
    m_text = new QLabel(this);
    m_text->setFixedHeight(22);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_text->setStyleSheet(QStringLiteral("QLabel{font-size: 14px;color: #8E98B4;}"));
    // A label's default format would render text that looks like markup; plain text shows it
    // literally.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    layout->addWidget(m_text);
}

QString RecordCloudItemDate::text() const { return m_text->text(); }
