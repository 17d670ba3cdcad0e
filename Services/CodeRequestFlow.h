#pragma once

#include "Tools/net/RequestOptions.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class CaptchaImpl;
class HttpAnswer;
class HttpRequrest;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;
class ResendCountdown;

// How a window asks for an SMS or mail code: the network check, the captcha, the code request with the
// captcha's token, then the countdown before another code may be asked for. The window names its
// widgets, its own input check and how its request is made; the flow owns the captcha, the countdown and
// the request object, and goes with the window (it is its child).
class CodeRequestFlow : public QObject
{
    Q_OBJECT
public:
    // The widgets of the window: toasts open over `page`; `getCode` and `countdown` are the two buttons
    // of ResendCountdown; `code` is the field the code is typed into.
    struct Widgets
    {
        QWidget* page = nullptr;
        QPushButton* getCode = nullptr;
        QPushButton* countdown = nullptr;
        QLineEdit* code = nullptr;
    };
    // The window's log lines: `clicked` and `sent` as written, `timing` between "use time:" and "=====》".
    struct LogLines
    {
        QString clicked;
        QString sent;
        QString timing;
    };
    // One code request, made when the captcha is solved; one without an address is not sent.
    struct Request
    {
        QString url;
        QJsonObject body;
        QString tag;
        RequestOptions options;
    };
    using MakeRequest = std::function<Request(const QString& token)>;
    // The window's own check of its input; it tells the user what is wrong and returns false.
    using InputCheck = std::function<bool()>;
    enum class CheckTime { BeforeNetworkCheck, AfterNetworkCheck };

    // The captcha is made with `captchaParent` (the page, or a window the captcha shows over); the
    // flow deletes it when it goes, whoever its parent is.
    CodeRequestFlow(const Widgets& widgets, QWidget* captchaParent, const LogLines& lines, QObject* parent);
    ~CodeRequestFlow() override;

    void setInputCheck(CheckTime when, InputCheck check);
    void setRequest(MakeRequest make);
    // The toast once the code is on its way ("验证码已发送，请您注意查收" unless set; the text is translated
    // when shown).
    void setSentToast(const QString& text);
    // The window the captcha is centred on (the main window unless set).
    void setCaptchaReference(QWidget* reference);
    // The window the failure box opens over (the main window unless set).
    void setBoxParent(QWidget* parent);
    // When the get-code button may be pressed (the page's input rule); without one it always may.
    // The page calls updateGetCode() whenever the input the rule reads changes.
    void setEnableRule(std::function<bool()> rule);
    void updateGetCode();

    // The get-code button's step: the checks, then the captcha, whose token sends the request. The
    // service refuses a second code while the countdown of the last one runs; the countdown goes on.
    void requestCode();
    // Back to "获取验证码", the countdown stopped.
    void reset();
    // One second of the countdown (the timer's slot; tests drive it directly).
    void tick();
    // From a sent code until the countdown is over (or reset).
    bool counting() const;

    CaptchaImpl* captcha() const;
    QTimer* countdownTimer() const;

signals:
    // The service accepted the request: the countdown runs.
    void codeSent();
    // The service refused it with `msg`, which the failure box shows.
    void codeRefused(const QString& msg);

private:
    void afterNetworkCheck(bool failed);
    void send(const QString& token);
    void onAnswer(int code, const QByteArray& body, const QString& tag, const QVariantMap& options);
    void refused(const HttpAnswer& answer);
    void timing(const QString& stage) const;

    QPointer<QWidget> m_page;
    QPointer<QPushButton> m_getCode;
    QPointer<QLineEdit> m_code;
    QPointer<CaptchaImpl> m_captcha;
    LogLines m_lines;
    CheckTime m_checkTime = CheckTime::BeforeNetworkCheck;
    InputCheck m_check;
    MakeRequest m_make;
    std::function<bool()> m_enableRule;
    QString m_sentToast = QStringLiteral("验证码已发送，请您注意查收");
    QPointer<QWidget> m_captchaReference;
    QPointer<QWidget> m_boxParent;
    ResendCountdown* m_countdown = nullptr; // child
    HttpRequrest* m_requester = nullptr;    // child
};
