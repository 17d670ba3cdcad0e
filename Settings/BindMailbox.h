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
class BindMailbox;
}

// Binds a mailbox to the logged-in account: the address, a code mailed there (after the network check and
// the captcha), then the code submitted. A user who has an address already gets the change mode, which
// only words the window differently. The address the service accepted goes into the user record and the
// stored login.
class BindMailbox : public MWidgetBase
{
    Q_OBJECT
public:
    explicit BindMailbox(QWidget* parent = nullptr);
    ~BindMailbox() override;

    // Empties the fields, stops a countdown and picks bind or change mode from the user record; the
    // opener calls it on every opening.
    void updateUI();
    CodeRequestFlow* codeFlow() const { return m_codeFlow; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pushButton_submit_clicked();
    void on_pushButton_verification_clicked();
    void on_pushButton_close_clicked();
    void on_lineEdit_accont_textChanged(const QString& text);
    void on_lineEdit_varification_textChanged(const QString& text);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void updateSubmit();
    void showBoundAddress();

    std::unique_ptr<Ui::BindMailbox> ui;
    CodeRequestFlow* m_codeFlow = nullptr; // child
    HttpRequrest* m_requester = nullptr;  // child
    bool m_mailFilled = false;
    bool m_codeFilled = false;
    AnswerRoutes m_answers{QStringLiteral("BindMailbox")};
};
