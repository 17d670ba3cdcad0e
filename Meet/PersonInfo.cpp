/*
 * Builds one attendee row in code and refills it in place. The constructor creates the labels and
 * the button once; setInfo then changes only texts and visibility, so one widget can serve one
 * participant after another. isHostRow and hasCloseButton read the child widgets' own hidden
 * flags, so no separate state has to be kept in step.
 */
#include "Meet/PersonInfo.h"

#include "Book/AddrBookTools.h"
#include "Model/ParticipantInfoRecord.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// The selectors match the body by its object name "widget", so renaming that object would lose
// both the background and the hover colour. Labels are transparent to let the hover colour
// through.
const char* const kPersonInfoStyle =
    "QWidget#widget{background: #FFFFFF;}"
    "QWidget#widget:hover{background: rgba(142, 152, 180, 0.15); border-radius: 4px;}"
    "QLabel{background: transparent;}";
}

PersonInfo::PersonInfo(QWidget* parent) : QWidget(parent)
{
    initAppResources();
    setObjectName(QStringLiteral("PersonInfoClass"));
    resize(215, 50);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setAttribute(Qt::WA_Hover);
    body->setStyleSheet(QString::fromLatin1(kPersonInfoStyle));
    grid->addWidget(body, 0, 0);

    auto* row = new QHBoxLayout(body);
    row->setSpacing(6);
    row->setContentsMargins(7, 0, 7, 0);

    // The avatar: the same round picture for everybody.
    m_avatar = new QLabel(body);
    m_avatar->setObjectName(QStringLiteral("label"));
    m_avatar->setFixedSize(40, 40);
    // The 20 px radius is half the fixed 40 px side, which makes the box a circle; change the two
    // together.
    m_avatar->setStyleSheet(QStringLiteral("QLabel#label{border-radius: 20px; image: url(:/res/main/my.png);}"));
    row->addWidget(m_avatar);
    // makeTextLines also creates m_hostBadge, so it has to run before the badge is hidden at the
    // end of this constructor.
    row->addLayout(makeTextLines(body));
    row->addSpacerItem(new QSpacerItem(131, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_close = new QPushButton(body);
    m_close->setObjectName(QStringLiteral("pushButton_close"));
    m_close->setFixedSize(16, 16);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton{image: url(:/res/main/meet/meet_plan/person_close.png); border: none;}"));
    row->addWidget(m_close);
    m_close->hide();
    m_hostBadge->hide();
    connect(m_close, &QPushButton::clicked, this, &PersonInfo::widgetClose);
}

QVBoxLayout* PersonInfo::makeTextLines(QWidget* body)
{
    // Created without a parent: the caller's addLayout takes ownership, while the labels belong to
    // body from the start.
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto* first = new QHBoxLayout;
    first->setSpacing(5);
    m_hostBadge = new QLabel(tr("主持人"), body);
    m_hostBadge->setObjectName(QStringLiteral("label_master"));
    m_hostBadge->setStyleSheet(QStringLiteral("font-size: 14px; color: #0894F7;"));
    first->addWidget(m_hostBadge);
    m_nameLabel = new QLabel(body);
    m_nameLabel->setObjectName(QStringLiteral("username"));
    m_nameLabel->setStyleSheet(QStringLiteral("font-size: 14px; color: #1D2341;"));
    // Plain text makes markup inside a name show literally instead of being rendered.
    m_nameLabel->setTextFormat(Qt::PlainText);
    first->addWidget(m_nameLabel);
    first->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lines->addLayout(first);
    m_typeLabel = new QLabel(body);
    m_typeLabel->setObjectName(QStringLiteral("device_type"));
    m_typeLabel->setStyleSheet(QStringLiteral("font-size: 12px; color: #8E98B4;"));
    m_typeLabel->setTextFormat(Qt::PlainText);
    lines->addWidget(m_typeLabel);
    return lines;
}

void PersonInfo::setInfo(bool isHost, const QString& name, const QString& phone, const QString& businessType,
                         bool showClose)
{
    Q_UNUSED(phone)
    m_name = name;
    // Only the label gets the shortened text; m_name keeps the whole name for fullName(). A name
    // that fits in kNameWidth passes through unchanged.
    const QString shown = QFontMetrics(m_nameLabel->font()).elidedText(name, Qt::ElideRight, kNameWidth);
    m_nameLabel->setText(shown);
    m_nameLabel->setToolTip(Utils::plainToolTip(name));
    m_typeLabel->setText(businessType.isEmpty() ? QString()
                                                : AddrBookTools::businessTypeName(QStringList{businessType}, true));
    m_hostBadge->setVisible(isHost);
    // A host loses the button whatever showClose says. For anyone else a false showClose changes
    // nothing, so a caller reusing a row calls hideCloseButton() to take the button away.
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

// isHidden() reads the badge's own flag, so the answer is right even before the row's window is
// shown, when isVisible() would still be false.
bool PersonInfo::isHostRow() const { return !m_hostBadge->isHidden(); }

bool PersonInfo::hasCloseButton() const { return !m_close->isHidden(); }
