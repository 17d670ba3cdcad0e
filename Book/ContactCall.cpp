/*
 * Turns the user record and contact records into the parameters of a meeting and hands them to the
 * controller that starts it. param() builds the attendee list from the two attendee functions, and
 * start() calls it for the signed-in user and one contact. ask() only puts the question and
 * returns; the answer arrives later in a callback. It does not start anything itself, so a caller
 * that wants both has to start the meeting from `confirmed`.
 */
#include "Book/ContactCall.h"

#include "Book/AddrBookTools.h"
#include "Book/SignedInUser.h"
#include "Model/LoginInfoBean.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QPointer>

AttendeeParam ContactCall::userAttendee(const LoginInfoBean& user)
{
    AttendeeParam a;
    a.accountId = user.userId;
    a.name = user.username;
    a.type = AddrBookTools::businessTypeName(user.businessTypes, false);
    // The user's phone is filled from the login account, whereas a contact's comes from its mobile
    // number.
    a.phone = user.account;
    a.corpId = user.corpId;
    a.email = user.email;
    return a;
}

AttendeeParam ContactCall::contactAttendee(const EnterpriseContactBean& contact)
{
    AttendeeParam a;
    a.accountId = contact.userId;
    a.name = contact.userName;
    a.role = 0;
    a.type = AddrBookTools::businessTypeName(contact.businessTypes, false);
    a.phone = contact.mobile;
    a.email = contact.email;
    a.corpId = contact.corpId;
    return a;
}

CreateMeetingParam ContactCall::param(const LoginInfoBean& user, const QList<EnterpriseContactBean>& contacts,
                                      UserPlace place)
{
    CreateMeetingParam p;
    // With contacts A and B, First gives user, A, B and Last gives A, B, user; an empty contact
    // list leaves the user alone.
    if (place == UserPlace::First)
        p.attendees << userAttendee(user);
    for (const EnterpriseContactBean& contact : contacts)
        p.attendees << contactAttendee(contact);
    if (place == UserPlace::Last)
        p.attendees << userAttendee(user);
    p.fromContacts = 1;
    p.options.isGuestFreePwd = true;
    return p;
}

void ContactCall::ask(QObject* context, std::function<void()> confirmed, std::function<void()> declined)
{
    // The answer can come after `context` is destroyed. The QPointer turns null then, and the
    // callback returns without touching what the two functions captured.
    QPointer<QObject> guard(context);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        QString(), translateText(QStringLiteral("确定与该用户发起视频会议吗？")), translateText(QStringLiteral("取消")),
        translateText(QStringLiteral("确定")),
        [guard, confirmed, declined](int button) {
            if (!guard)
                return;
            // Button 1 is "确定"; any other value counts as declined. `declined` may be left out and
            // is tested before the call, but `confirmed` is not, so it must always be callable.
            if (button == 1)
                confirmed();
            else if (declined)
                declined();
        },
        DialogHost::window(), true, false);
}

void ContactCall::start(const EnterpriseContactBean& contact)
{
    const LoginInfoBean* user = SignedInUser::record();
    if (!user)
        return;
    JoinMeetingDlgHandler::instance()->createMeetingWithMembers(param(*user, {contact}, UserPlace::First));
}
