#pragma once

#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/widgets/ButtonInput.h"

#include <QPointer>
#include <QTimer>

#include <functional>

// Answers the start-and-join controller's password prompt with `answer` once it shows (the prompt runs a
// loop of its own, so the test cannot answer it from where it started the join); `shown()` tells whether
// it showed.
class PromptWatch
{
public:
    PromptWatch(JoinMeetingDlgHandler* handler, std::function<void(ButtonInput*)> answer)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, controller = QPointer<JoinMeetingDlgHandler>(handler),
                                                      answer = std::move(answer)] {
            ButtonInput* prompt = controller ? controller->passwordPrompt() : nullptr;
            if (!prompt || !prompt->isVisible())
                return;
            m_timer.stop();
            m_shown = true;
            answer(prompt);
        });
        m_timer.start();
    }

    bool shown() const { return m_shown; }

private:
    QTimer m_timer;
    bool m_shown = false;
};
