#include "Meet/MeetHistory.h"

#include "Meet/DetailEnd.h"
#include "Meet/MeetCollect.h"
#include "platform/bridge/StandInCalls.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QPushButton* makeTab(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    // At least 80 px wide, wider where the caption needs it (English); the stylesheet sets the font.
    button->setFixedHeight(35);
    button->setMinimumWidth(80);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{font-size:16px;color:#1D2341;border:none;background:transparent;}"
                                         "QPushButton:checked{color:rgba(8,148,247,1);border-bottom:2px solid rgba(8,148,247,1);}"));
    return button;
}
} // namespace

MeetHistory::MeetHistory(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MeetHistory"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(20);
    tabs->setContentsMargins(6, 15, 6, 16);
    m_tabVideo = makeTab(this, QStringLiteral("btn_tab"), tr("视频会议"));
    m_tabCollect = makeTab(this, QStringLiteral("btn_tab2"), tr("我的收藏"));
    tabs->addWidget(m_tabVideo);
    tabs->addWidget(m_tabCollect);
    tabs->addStretch();
    column->addLayout(tabs);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(new QWidget(m_stack));
    // The collected page's detail panel covers this page's right edge.
    m_collect = new MeetCollect(this);
    m_stack->addWidget(m_collect);
    column->addWidget(m_stack, 1);
    connect(m_tabVideo, &QPushButton::clicked, this, &MeetHistory::on_btn_tab_clicked);
    connect(m_tabCollect, &QPushButton::clicked, this, &MeetHistory::on_btn_tab2_clicked);
    m_tabVideo->setChecked(true);
}

MeetCollect* MeetHistory::collectPage() const { return m_collect; }

QPushButton* MeetHistory::tabButton(int tab) const { return tab == 1 ? m_tabCollect : m_tabVideo; }

void MeetHistory::selectTab(int tab)
{
    m_tabMode = tab;
    m_tabVideo->setChecked(tab == 0);
    m_tabCollect->setChecked(tab == 1);
    m_stack->setCurrentIndex(tab == 1 ? 1 : 0);
    if (tab != 1 && m_collect)
        m_collect->detailPanel()->hide();
}

void MeetHistory::on_btn_tab_clicked() { selectTab(0); }

void MeetHistory::on_btn_tab2_clicked()
{
    selectTab(1);
    m_collect->render(true);
}

void MeetHistory::initData(bool quiet)
{
    StandInCalls::record(QStringLiteral("MeetHistory::initData(%1)").arg(quiet ? QStringLiteral("true") : QStringLiteral("false")));
    if (m_tabMode == 1)
        m_collect->render(true);
}

void MeetHistory::resetTabs()
{
    StandInCalls::record(QStringLiteral("MeetHistory::resetTabs"));
    selectTab(0);
}

void MeetHistory::hideDetail()
{
    StandInCalls::record(QStringLiteral("MeetHistory::hideDetail"));
    if (m_collect && m_collect->detailPanel())
        m_collect->detailPanel()->hide();
}
