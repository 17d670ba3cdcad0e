#pragma once

#include "Book/GroupBean.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookGroupContactEdit;
}
class HttpRequrest;

// The side page on which a member's name in one personal group is changed. With the member path the
// member is named by its userId ("/user/<userId>/edit"), otherwise the change is the user's own name in
// the group ("/user/edit"). Closes on success and whenever it is hidden; "确定" stays off from the press
// until the answer.
class AddrBookGroupContactEdit : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookGroupContactEdit(QWidget* parent = nullptr);
    ~AddrBookGroupContactEdit() override;

    void setData(const GroupBean& member, bool memberPath);
    bool memberPath() const { return m_memberPath; }

signals:
    void refreshListWidgetDataSignal();

public slots:
    void on_save_clicked();
    void on_pushButton_return_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

protected:
    bool event(QEvent* event) override;

private:
    void saved();

    std::unique_ptr<Ui::AddrBookGroupContactEdit> ui;
    bool m_memberPath = false;
    HttpRequrest* m_request = nullptr;
    GroupBean m_member;
    AnswerRoutes m_answers{QStringLiteral("AddrBookGroupContactEdit")};
};
