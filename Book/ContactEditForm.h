#pragma once

#include "Tools/net/AnswerRoutes.h"

#include <QString>

class HttpRequrest;
class QJsonObject;
class QLabel;
class QLineEdit;
class QPushButton;

// The steps both contact edit pages take, the frequent contact's and the group member's: their captions
// and the name's input rules, the name check, sending with "确定" off from the press until the answer,
// and reading the answers, where a failure is logged and shown in the box while the page stays open with
// the text entered.
class ContactEditForm
{
public:
    // The widgets both forms hold, by the object names both give them.
    struct Parts
    {
        QLabel* title;
        QLabel* account;
        QLabel* note;
        QLabel* group;
        QLineEdit* name;
        QPushButton* save;
    };
    template <class Form>
    static Parts partsOf(Form& ui)
    {
        return {ui.label, ui.label_6, ui.label_8, ui.label_10, ui.usernameEdit, ui.save};
    }

    // The captions ("编辑信息", "账号：", "备注：", "分组：", "确定") and the name's input rules.
    static void setUp(const Parts& parts);
    // The name typed, trimmed at both ends; empty, after the toast "昵称不能为空", when only blanks were typed.
    static QString typedName(const Parts& parts);
    // Sends the change; "确定" stays off until its answer.
    static void send(HttpRequrest& request, const Parts& parts, const QString& url, const QJsonObject& body, const QString& tag);
    // The answers of the page: each turns "确定" on again; one that came through with `tag` reaches
    // `saved`, a failure of any tag is logged and shown in the box.
    static void route(AnswerRoutes& answers, const Parts& parts, const QString& tag, AnswerRoutes::Handler saved);
};
