/*
 * Derives the button from three flags: m_show decides visibility, while m_meetingButtonsOn and
 * m_callHeld together decide whether it is enabled. The methods change the flags first and touch
 * the button after.
 */
#include "Book/VideoCallButton.h"

#include "Book/AddrBookTools.h"
#include "Book/SignedInUser.h"
#include "DataCenter.h"
#include "Tools/widgets/RuleClickGuard.h"

#include <QPushButton>

VideoCallButton::VideoCallButton(QPushButton* button, CorpRule rule) : QObject(button), m_button(button), m_rule(rule) {}

void VideoCallButton::setContact(const QString& userId, const QStringList& businessTypes, const QString& corpId)
{
    // An empty but non-null id passes NotNull and fails NotEmpty.
    const bool corpOk = m_rule == CorpRule::NotNull ? !corpId.isNull() : !corpId.isEmpty();
    m_show = !SignedInUser::is(userId) && AddrBookTools::hasMeetingBusinessType(businessTypes) && corpOk;
    // m_callHeld stays as it is: filling in another contact does not end a hold, apply() does.
    m_meetingButtonsOn = !DataCenter::instance()->isInMeeting();
    update();
}

void VideoCallButton::clear()
{
    m_show = false;
    update();
}

void VideoCallButton::apply(bool enabled)
{
    m_meetingButtonsOn = enabled;
    m_callHeld = false;
    update();
}

void VideoCallButton::pause()
{
    if (m_button)
        RuleClickGuard::hold(this, m_button, [this] { return allowed(); });
}

void VideoCallButton::holdForCall()
{
    m_callHeld = true;
    if (m_button)
        m_button->setEnabled(false);
}

void VideoCallButton::update()
{
    if (!m_button)
        return;
    m_button->setVisible(m_show);
    m_button->setEnabled(allowed());
}
