#pragma once

#include "Tools/net/AnswerSequence.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookGroupList;
}
class HttpAnswer;
class HttpRequrest;
class QListWidget;
class QListWidgetItem;

// The user's personal groups: those he created under one header, those he joined under another, one row
// each. A row's action or a change of the meeting state reloads the whole list from the service.
class AddrBookGroupList : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookGroupList(QWidget* parent = nullptr);
    ~AddrBookGroupList() override;

    // Clears the list (unless `nextPage`) and asks for the groups; an earlier request's answer is dropped.
    void requestGroups(bool nextPage = false);
    QListWidget* listWidget() const;

    static const QString kHeaderStyleA;
    static const QString kHeaderStyleB;

signals:
    void itemClicked(QString groupId, QString groupName, bool isLeader);
    void setEmptyPage(bool empty);

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_listWidget_itemClicked(QListWidgetItem* item);

private:
    void showGroups(const HttpAnswer& answer);
    void addHeader(const QString& text, int height, const QString& style);
    void addGroups(const QJsonArray& groups);

    std::unique_ptr<Ui::AddrBookGroupList> ui;
    HttpRequrest* m_request = nullptr;
    AnswerSequence m_lists{QStringLiteral("groupList")};
    AnswerRoutes m_answers{QStringLiteral("AddrBookGroupList")};
};
