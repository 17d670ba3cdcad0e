#include "InvitaPerson.h"

#include "platform/bridge/EngineSignals.h"
#include "platform/bridge/StandInCalls.h"

InvitaPerson::InvitaPerson(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InvitaPerson"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(560, 420);
    // Sharing ends: the picker and the panel go.
    connect(EngineSignals::instance(), &EngineSignals::shareStateChanged, this, [this](bool sharing) {
        if (sharing)
            return;
        if (m_picker)
            m_picker->hide();
        close();
    });
}

// The links arrive with the start-and-join area; until then the call is recorded.
void InvitaPerson::loadMeetingLinks() { StandInCalls::record(QStringLiteral("InvitaPerson::loadMeetingLinks")); }

void InvitaPerson::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit hideSignal();
}
