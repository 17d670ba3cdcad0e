#include "MeetJoin.h"

#include "DataCenter.h"
#include "platform/bridge/StandInCalls.h"

#include <QCloseEvent>

MeetJoin::MeetJoin(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("加入会议"));
    setFixedSize(384, 361);
    setStyleSheet(QStringLiteral("background: #FFFFFF;"));
}

void MeetJoin::resetForm() { StandInCalls::record(QStringLiteral("MeetJoin::resetForm")); }

void MeetJoin::closeEvent(QCloseEvent* event)
{
    DataCenter* dc = DataCenter::instance();
    if (dc->joinPanel == this)
        dc->joinPanel = nullptr;
    QDialog::closeEvent(event);
}
