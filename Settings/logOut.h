#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/widgets/MWidgetBase.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

class HttpAnswer;
class HttpRequrest;

namespace Ui {
class logOut;
}

// The confirmation behind the my-info card's "退出登录": "确定" tells the service that the user logs out
// and, whatever it answers or when it cannot be reached, ends the session with the common log-out
// sequence and shows the login window. "取消" changes nothing.
class logOut : public MWidgetBase
{
    Q_OBJECT
public:
    explicit logOut(QWidget* parent = nullptr);
    ~logOut() override;

    // From "确定" until its answer; further clicks meanwhile are ignored.
    bool isLoggingOut() const { return m_loggingOut; }

private slots:
    void on_pushButton_cancel_clicked();
    void on_pushButton_ok_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void loggedOut(const HttpAnswer& answer);
    std::unique_ptr<Ui::logOut> ui;
    HttpRequrest* m_requester = nullptr; // child
    bool m_loggingOut = false;
    AnswerRoutes m_answers{QStringLiteral("logOut")};
};
