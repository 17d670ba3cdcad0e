#include "Meet/MeetBook.h"

#include "DataCenter.h"
#include "platform/bridge/StandInCalls.h"

MeetBook::MeetBook(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("预约会议"));
    setFixedSize(740, 620);
    setStyleSheet(QStringLiteral("background: #FFFFFF;"));
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);
}

void MeetBook::resetForm()
{
    StandInCalls::record(QStringLiteral("MeetBook::resetForm"));
    setWindowTitle(tr("预约会议"));
    m_page = 0;
}

void MeetBook::loadMeeting(const QString& meetingId, const QString& seminarFlag, bool bookAgain)
{
    StandInCalls::record(QStringLiteral("MeetBook::loadMeeting(%1,%2,%3)")
                             .arg(meetingId, seminarFlag, bookAgain ? QStringLiteral("true") : QStringLiteral("false")));
    if (!bookAgain)
        setWindowTitle(tr("编辑预约会议"));
    m_page = seminarFlag == QLatin1String("1") ? 1 : 0;
}

void MeetBook::switch_tab_meetting_slot(QString type, QString a2, QString a3, QString a4)
{
    emit notify_tab_meetting_signal(type, a2, a3, a4);
}
