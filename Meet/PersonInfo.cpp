#include "Meet/PersonInfo.h"

#include "Book/AddrBookTools.h"
#include "Meet/ParticipantInfoRecord.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PersonInfo::PersonInfo(QWidget* parent) : QWidget(parent)
{
    initAppResources();
    setObjectName(QStringLiteral("PersonInfo"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(8);

    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("label_name"));
    m_nameLabel->setStyleSheet(QStringLiteral("font-size: 14px; color: #1D2341;"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_nameLabel);

    m_hostBadge = new QLabel(tr("主持人"), this);
    m_hostBadge->setObjectName(QStringLiteral("label_host"));
    m_hostBadge->setStyleSheet(QStringLiteral("font-size: 12px; color: #0894F7; background: rgba(8,148,247,0.1);"
                                              "border-radius: 4px; padding: 0px 6px;"));
    m_hostBadge->setFixedHeight(20);
    m_hostBadge->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_hostBadge);
    layout->addStretch();

    m_typeLabel = new QLabel(this);
    m_typeLabel->setObjectName(QStringLiteral("label_type"));
    m_typeLabel->setStyleSheet(QStringLiteral("font-size: 12px; color: #8E98B4;"));
    m_typeLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_typeLabel);

    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("pushButton_close"));
    m_close->setFixedSize(16, 16);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/res/main/addrBook/close.png); border: none;}"
                                          "QPushButton:hover{border-image: url(:/res/main/addrBook/close_hover.png);}"));
    layout->addWidget(m_close);
    m_close->hide();
    connect(m_close, &QPushButton::clicked, this, &PersonInfo::widgetClose);
}

void PersonInfo::setInfo(bool isHost, const QString& name, const QString& phone, const QString& businessType,
                         bool showClose)
{
    Q_UNUSED(phone)
    m_name = name;
    const QString shown = QFontMetrics(m_nameLabel->font()).elidedText(name, Qt::ElideRight, kNameWidth);
    m_nameLabel->setText(shown);
    m_nameLabel->setToolTip(Utils::plainToolTip(name));
    m_typeLabel->setText(businessType.isEmpty() ? QString()
                                                : AddrBookTools::businessTypeName(QStringList{businessType}, true));
    m_hostBadge->setVisible(isHost);
    if (isHost)
        m_close->setVisible(false);
    else if (showClose)
        m_close->setVisible(true);
}

void PersonInfo::setData(const ParticipantInfoRecord& record, bool showClose)
{
    setInfo(record.isChairman(), record.name, QString(), record.type, showClose);
}

void PersonInfo::hideCloseButton() { m_close->setVisible(false); }

bool PersonInfo::isHostRow() const { return !m_hostBadge->isHidden(); }

bool PersonInfo::hasCloseButton() const { return !m_close->isHidden(); }
