#pragma once

#include "Book/EnterpriseContactBean.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class DetailContactEditClass;
}
class HttpRequrest;

// The side page on which a frequent contact's name is edited (mode 0) or a contact is added to the
// frequent contacts (mode 1). It sends the change, closes itself on success and closes whenever it is
// hidden. "确定" stays off from the press until the answer.
class DetailContactEdit : public QWidget
{
    Q_OBJECT
public:
    enum Mode { Edit = 0, Add = 1 };

    explicit DetailContactEdit(QWidget* parent = nullptr);
    ~DetailContactEdit() override;

    void setContact(const EnterpriseContactBean& contact, int mode);
    int mode() const { return m_mode; }

signals:
    void refreshListWidgetDataSignal();

public slots:
    void on_save_clicked();
    void on_pushButton_return_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

protected:
    bool event(QEvent* event) override;

private:
    void post(const QString& url, const QJsonObject& body, const QString& tag);
    void edited();
    void added();

    std::unique_ptr<Ui::DetailContactEditClass> ui;
    QString m_mobile;
    QString m_userId;
    QString m_userName;
    QString m_groupName;
    int m_mode = Edit;
    HttpRequrest* m_request = nullptr;
    EnterpriseContactBean m_contact;
    AnswerRoutes m_answers{QStringLiteral("DetailContactEdit")};
};
