#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QPushButton;

// The state of a contact card's "视频呼叫" button under one rule, at filling and at every change of the
// program-wide meeting-button state: hidden on the user's own card, otherwise shown for a meeting-capable
// contact whose corporation id passes the card's test; enabled while no meeting runs and no call the user
// confirmed is being started. The double-click pause gives back only what it took itself.
class VideoCallButton : public QObject
{
    Q_OBJECT
public:
    // Which corporation ids count: any non-null text, or only a non-empty one.
    enum class CorpRule { NotNull, NotEmpty };

    VideoCallButton(QPushButton* button, CorpRule rule);

    // Fills the button for a contact; the meeting state is asked of the session.
    void setContact(const QString& userId, const QStringList& businessTypes, const QString& corpId);
    // No contact: the button is hidden until the next setContact.
    void clear();
    // The program-wide meeting-button state changed.
    void apply(bool enabled);
    // A press: the button pauses for the double-click guard.
    void pause();
    // A call was confirmed: the button stays off until the next state change.
    void holdForCall();

    bool shouldShow() const { return m_show; }
    bool allowed() const { return m_meetingButtonsOn && !m_callHeld; }

private:
    void update();

    QPointer<QPushButton> m_button;
    CorpRule m_rule;
    bool m_show = false;
    bool m_meetingButtonsOn = true;
    bool m_callHeld = false;
};
