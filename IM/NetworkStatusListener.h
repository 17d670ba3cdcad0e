#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "V2TIMManager.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>

class HttpAnswer;
class HttpRequrest;

// The IM SDK's status listener: logs and re-emits every change of the IM connection and, when the
// connection is (re)established outside a silent window, refreshes the user's rights and plan state and
// checks for a new client version. Lives on the GUI thread; the SDK calls it on its own thread.
class NetworkStatusListener : public QObject, public V2TIMSDKListener
{
    Q_OBJECT
public:
    static NetworkStatusListener* instance();
    ~NetworkStatusListener() override;

    // Opens a silent window of `msecs` ms in which a connection success sends no queries.
    void scheduleSilentCheck(int msecs);
    void setSilent(bool silent);
    bool isSilent() const { return s_silent.load(); }
    // The rights query ("ASSIST") and the update query ("CHECK_UPDATE").
    void requestAssistAndUpdate();

    void OnConnecting() override;
    void OnConnectSuccess() override;
    void OnConnectFailed(int code, const V2TIMString& text) override;
    void OnKickedOffline() override;
    void OnUserSigExpired() override;

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

signals:
    void sigConnecting();
    void sigConnectSuccess();
    void sigConnectFailed(int code, QString text);
    void sigKickedOffline();
    void sigUserSigExpired();

private:
    // A failed or refused answer is logged: true, and the answer is not read.
    static bool reportedRefusal(const HttpAnswer& reply);
    void takeRights(const HttpAnswer& reply);
    void takeUpdateOffer(const HttpAnswer& reply);
    NetworkStatusListener();

    HttpRequrest* m_requester = nullptr; // child
    // Written on the GUI thread, read on the IM thread.
    static std::atomic<bool> s_silent;
    AnswerRoutes m_answers{QStringLiteral("NetworkStatusListener")};
};
