#pragma once

#include "Tools/widgets/CaptchaImpl.h"

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>

class QJsonObject;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WebCover;

// The service's slider page run by the captcha helper program (a CaptchaWeb there) and shown inside this
// window: the web engine lives and ends with that process, so a client that showed a captcha once does
// not carry the engine for the rest of the session. Each attempt starts a helper, takes in the window it
// announces and turns its messages into this class's signals (CaptchaHelperProtocol). A helper that
// fails to start, never announces its window in time or ends before the attempt has is reported in this
// window, whose close button then ends the attempt like the page's own.
class CaptchaWebProcess : public CaptchaImpl
{
    Q_OBJECT
public:
    CaptchaWebProcess(const QString& helperProgram, QWidget* parent = nullptr);
    ~CaptchaWebProcess() override;

    void startCaptcha() override;

    // The helper program beside this program.
    static QString helperBesideProgram();
    // Whether `helperProgram` exists and its window can be taken in here (an X11 session).
    static bool canRun(const QString& helperProgram);
    // How long a started helper has to announce its window.
    static constexpr int kAnswerLimitMs = 20000;

protected:
    // An attempt that leaves the screen ends its helper (and so the web engine).
    void hideEvent(QHideEvent* event) override;

private:
    void readEvents();
    void handleEvent(const QJsonObject& event);
    void embed(WId window, const QSize& size);
    void onHelperFinished();
    void fail(const QString& why);
    void endHelper();
    void removeContainer();
    void showError(bool shown);

    QString m_program;
    QPointer<QProcess> m_helper;
    QTimer m_answerLimit;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_close = nullptr;
    QPointer<WebCover> m_cover;
    QPointer<QWidget> m_container;
    // The current attempt has reported its end (solved or closed).
    bool m_ended = false;
};
