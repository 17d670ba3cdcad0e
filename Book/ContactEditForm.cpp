/*
 * Carries a contact edit page from its captions to the saved answer, working on the widgets passed
 * in and keeping no state. A page sets up the form and routes its answers first; on a press it
 * takes typedName() and goes on to send() if the name is not empty.
 */
#include "Book/ContactEditForm.h"

#include "Book/ContactNameInput.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "translation/translateText.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void ContactEditForm::setUp(const Parts& parts)
{
    ContactNameInput::apply(parts.name);
    parts.title->setText(translateText(QStringLiteral("编辑信息")));
    parts.account->setText(translateText(QStringLiteral("账号：")));
    parts.note->setText(translateText(QStringLiteral("备注：")));
    parts.group->setText(translateText(QStringLiteral("分组：")));
    parts.save->setText(translateText(QStringLiteral("确定")));
}

QString ContactEditForm::typedName(const Parts& parts)
{
    // Blanks alone trim to an empty name. The user has been told by then, so the caller only has
    // to stop.
    const QString name = parts.name->text().trimmed();
    if (name.isEmpty())
        Utils::showToast(translateText(QStringLiteral("昵称不能为空")), DialogHost::window());
    return name;
}

void ContactEditForm::send(HttpRequrest& request, const Parts& parts, const QString& url, const QJsonObject& body, const QString& tag)
{
    // Off before posting, so a double press sends one change. route() must get the same parts, or
    // the button stays off.
    parts.save->setEnabled(false);
    request.post(url, body, tag, false);
}

void ContactEditForm::route(AnswerRoutes& answers, const Parts& parts, const QString& tag, AnswerRoutes::Handler saved)
{
    answers.on(tag, std::move(saved)).logsFailure().enables(parts.save);
    // Answers with other tags also free the button, but they never reach `saved`.
    answers.otherwise().logsFailure().enables(parts.save);
}
