#include "Meet/MeetBook.h"

#include "DataCenter.h"
#include "Meet/MeetData.h"
#include "platform/bridge/StandInCalls.h"

#include <QCloseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

MeetBook::MeetBook(QWidget* parent) : RollWidget(parent)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("bookContent"));
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(m_content);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setStyleSheet(QStringLiteral("border:none;"));
    layout->addWidget(m_stack);
    setContentWidget(m_content, false, false);

    setButtonText(tr("预约会议"));
    setWindowKind(2);
    setDpiFixedSize(740, 620);
    trackDpiChanges();
    setWindowTitle(tr("预约会议"));
    setStyleSheet(QStringLiteral("background: #FFFFFF;"));

    m_video = new MeetData(this);
    connect(m_video, &MeetData::requestError, this, &QWidget::show);
    m_stack->addWidget(m_video);
    // The seminar form's page.
    m_stack->addWidget(new QWidget(m_stack));
    m_content->setFixedSize(m_video->size());

    connect(m_video, &MeetData::notify_tab_meetting_signal, this, &MeetBook::switch_tab_meetting_slot);
    connect(this, &RollWidget::signalBtnClicked, this, &MeetBook::slotBtnClicked);
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);
}

void MeetBook::showPage(int page)
{
    m_page = page;
    m_stack->setCurrentIndex(page);
}

void MeetBook::resetForm()
{
    StandInCalls::record(QStringLiteral("MeetBook::resetForm"));
    setWindowTitle(tr("预约会议"));
    setButtonText(tr("预约会议"));
    m_video->resetForm();
    showPage(0);
}

void MeetBook::loadMeeting(const QString& meetingId, const QString& seminarFlag, bool bookAgain)
{
    StandInCalls::record(QStringLiteral("MeetBook::loadMeeting(%1,%2,%3)")
                             .arg(meetingId, seminarFlag, bookAgain ? QStringLiteral("true") : QStringLiteral("false")));
    if (!bookAgain) {
        setWindowTitle(tr("编辑预约会议"));
        setButtonText(tr("确认编辑"));
    }
    if (seminarFlag == QLatin1String("1")) {
        showPage(1);
        return;
    }
    m_video->loadMeeting(meetingId, tr("视频会议"), bookAgain);
    showPage(0);
}

void MeetBook::slotBtnClicked()
{
    // The seminar page has no form yet: nothing to send.
    const bool sent = m_page == 0 && m_video->submitBooking();
    if (sent)
        hide();
}

void MeetBook::switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4)
{
    emit notify_tab_meetting_signal(type, a2, a3, a4);
}

void MeetBook::closeEvent(QCloseEvent* event)
{
    scrollArea()->verticalScrollBar()->setValue(0);
    RollWidget::closeEvent(event);
}
