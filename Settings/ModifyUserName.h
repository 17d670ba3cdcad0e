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
class ModifyUserName;
}

// Changes the logged-in user's display name: the typed name checked as it is typed (ideographs, letters,
// digits and blanks, 15 at most), confirmed, sent trimmed. The service allows one change per 90 days and
// says so when it refuses. The name it accepted goes into the user record and the stored login.
class ModifyUserName : public MWidgetBase
{
    Q_OBJECT
public:
    explicit ModifyUserName(QWidget* parent = nullptr);
    ~ModifyUserName() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_lineEdit_textChanged(const QString& text);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_pushButton_ModifiUserName_clicked();

private:
    void nameChanged(const HttpAnswer& answer);
    void send(const QString& name);

    std::unique_ptr<Ui::ModifyUserName> ui;
    HttpRequrest* m_requester = nullptr; // child
    AnswerRoutes m_answers{QStringLiteral("ModifyUserName")};
};
