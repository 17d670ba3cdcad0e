#include "MeetFast.h"

#include "platform/bridge/StandInCalls.h"

MeetFast::MeetFast(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("快速发会"));
    setFixedSize(388, 453);
    setStyleSheet(QStringLiteral("background: #FFFFFF;"));
}

void MeetFast::resetForm() { StandInCalls::record(QStringLiteral("MeetFast::resetForm")); }

void MeetFast::resetWithCaption(const QString& subject)
{
    StandInCalls::record(QStringLiteral("MeetFast::resetWithCaption(%1)").arg(subject));
}
