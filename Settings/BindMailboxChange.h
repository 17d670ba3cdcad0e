#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/widgets/MWidgetBase.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

class CodeRequestFlow;
class HttpAnswer;
class HttpRequrest;

namespace Ui {
class BindMailboxChange;
}

// Changes the bound mailbox in two steps: a code mailed to the bound address proves the user reads it
// (the service answers a serial id), then a code mailed to the new address binds that one, with the
// serial id. Each code request passes the network check and the captcha first.
class BindMailboxChange : public MWidgetBase
{
    Q_OBJECT
public:
    explicit BindMailboxChange(QWidget* parent = nullptr);
    ~BindMailboxChange() override;

    // Back to step 1 with the masked bound address; the opener calls it before showing, closing does too.
    void updateUI();
    // 0 verifying the bound mailbox, 1 binding the new one.
    int step() const { return m_step; }
    CodeRequestFlow* codeFlow() const { return m_codeFlow; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pushButton_smscode_clicked();
    void on_pushButton_clicked();
    void on_pushButton_close_clicked();
    void on_lineEdit_newmail_textChanged(const QString& text);
    void on_lineEdit_smscode_textChanged(const QString& text);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void routeAnswers();
    void makeCodeFlow();
    void oldAddressVerified(const HttpAnswer& answer);
    void newAddressVerified(const HttpAnswer& answer);
    // The step-2 address check of a code request or a submission; tells the user what is wrong.
    bool acceptNewAddress();
    bool sameAsBound() const;
    void setStepLook(bool second);
    void toStepTwo(const QString& serialId);

    std::unique_ptr<Ui::BindMailboxChange> ui;
    CodeRequestFlow* m_codeFlow = nullptr; // child
    HttpRequrest* m_requester = nullptr;  // child
    int m_step = 0;
    bool m_mailFilled = false;
    bool m_codeFilled = false;
    QString m_serialId;
    AnswerRoutes m_answers{QStringLiteral("BindMailboxChange")};
};
