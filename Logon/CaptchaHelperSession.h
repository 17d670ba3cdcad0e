#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

class CaptchaWeb;

// The captcha helper program's work: one CaptchaWeb attempt whose card another program's window takes in.
// begin() makes the card's native window and announces it; the client's "show" starts the attempt; the
// attempt's end is reported and ends the program, as does the end of the input (CaptchaHelperProtocol).
class CaptchaHelperSession : public QObject
{
    Q_OBJECT
public:
    // Reads commands from `inputFd` and writes events to `output` (opened for writing).
    CaptchaHelperSession(int inputFd, FILE* output, QObject* parent = nullptr);
    ~CaptchaHelperSession() override;

    void begin();

signals:
    // The attempt has ended or the client has gone: the program may end.
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readInput();
    void handleCommand(const QJsonObject& command);
    void send(const QJsonObject& event);
    void sendSize();
    void finishSoon();

    int m_inputFd;
    QFile m_output;
    QSocketNotifier m_input;
    QByteArray m_pending;
    std::unique_ptr<CaptchaWeb> m_captcha;
    bool m_finishing = false;
};
