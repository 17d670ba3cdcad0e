/*
 * Runs the helper's end of the conversation with the client. begin() builds the card and announces
 * its native window; from then on commands arrive through the socket notifier, are cut into lines
 * and reach handleCommand(), while the card's signals and resizes go out through send(). Solving,
 * closing and the end of the input all meet in finishSoon(), which lets finished() out once, from
 * the event loop.
 */
#include "Logon/CaptchaHelperSession.h"

#include "Logon/CaptchaHelperProtocol.h"
#include "Logon/CaptchaWeb.h"
#include "QsLog/Logger.h"

#include <QEvent>
#include <QJsonDocument>
#include <QTimer>

#include <unistd.h>

namespace P = CaptchaHelperProtocol;

CaptchaHelperSession::CaptchaHelperSession(int inputFd, FILE* output, QObject* parent)
    : QObject(parent), m_inputFd(inputFd), m_input(inputFd, QSocketNotifier::Read)
{
    // Unbuffered, so that an event line leaves at once instead of waiting here while the client
    // waits for it.
    m_output.open(output, QIODevice::WriteOnly | QIODevice::Unbuffered);
    connect(&m_input, &QSocketNotifier::activated, this, &CaptchaHelperSession::readInput);
}

CaptchaHelperSession::~CaptchaHelperSession() = default;

void CaptchaHelperSession::begin()
{
    m_captcha = std::make_unique<CaptchaWeb>();
    // Ahead of the announcement, so that the width and height sent below are those of the bare
    // card.
    m_captcha->prepareForEmbedding();
    connect(m_captcha.get(), &CaptchaImpl::captcha_match_success, this, [this](const QString& token) {
        send({{QString(P::kEvent), QString(P::kSuccess)}, {QString(P::kToken), token}});
        finishSoon();
    });
    connect(m_captcha.get(), &CaptchaImpl::captcha_cancel, this, [this] {
        send({{QString(P::kEvent), QString(P::kCancel)}});
        finishSoon();
    });
    m_captcha->installEventFilter(this);
    const WId id = m_captcha->winId();
    // The id travels as decimal text, which the client parses with toULongLong(); JSON numbers are
    // commonly held as doubles, exact only up to 2^53.
    send({{QString(P::kEvent), QString(P::kWindow)},
          {QString(P::kId), QString::number(quint64(id))},
          {QString(P::kWidth), m_captcha->width()},
          {QString(P::kHeight), m_captcha->height()}});
    APP_LOG(LOG_INFO, QStringLiteral("captcha helper: window %1 announced").arg(quint64(id)));
}

bool CaptchaHelperSession::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_captcha.get() && event->type() == QEvent::Resize)
        sendSize();
    // The resize is only observed; the event still goes on to the card.
    return QObject::eventFilter(watched, event);
}

void CaptchaHelperSession::sendSize()
{
    send({{QString(P::kEvent), QString(P::kSize)}, {QString(P::kWidth), m_captcha->width()}, {QString(P::kHeight), m_captcha->height()}});
}

void CaptchaHelperSession::readInput()
{
    char buffer[4096];
    const ssize_t got = ::read(m_inputFd, buffer, sizeof buffer);
    if (got <= 0) {
        // The client closed its end or went away: nothing will ask for the captcha any more.
        m_input.setEnabled(false);
        APP_LOG(LOG_INFO, QStringLiteral("captcha helper: input closed"));
        finishSoon();
        return;
    }
    // A read may stop inside a line or bring several. With {"command":"sh pending, no newline is
    // found and the text waits for the next read; whatever follows the last newline waits
    // likewise.
    m_pending.append(buffer, int(got));
    for (int end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            handleCommand(document.object());
    }
}

void CaptchaHelperSession::handleCommand(const QJsonObject& command)
{
    // A show command that arrives once the end is on its way must not start another attempt.
    if (command.value(P::kCommand).toString() == P::kShow && m_captcha && !m_finishing)
        m_captcha->startCaptcha();
}

void CaptchaHelperSession::send(const QJsonObject& event)
{
    m_output.write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n');
}

void CaptchaHelperSession::finishSoon()
{
    if (m_finishing)
        return;
    m_finishing = true;
    // After the signal that reported the end has returned to the card.
    QTimer::singleShot(0, this, &CaptchaHelperSession::finished);
}
