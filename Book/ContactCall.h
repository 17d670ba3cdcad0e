#pragma once

#include "Book/EnterpriseContactBean.h"
#include "Model/AttendeeParam.h"
#include "Services/CreateMeetingParam.h"

#include <QList>

#include <functional>

class LoginInfoBean;
class QObject;

// A meeting started at once from the address book: the attendees built from the user record and the
// contact records, the question the cards ask first, and the start through the start-and-join controller.
class ContactCall
{
public:
    enum class UserPlace { First, Last };

    static AttendeeParam userAttendee(const LoginInfoBean& user);
    static AttendeeParam contactAttendee(const EnterpriseContactBean& contact);
    // The contacts in their order with the user first (a card's call) or last (the one-click meeting),
    // flagged as started from the contacts, guests without password.
    static CreateMeetingParam param(const LoginInfoBean& user, const QList<EnterpriseContactBean>& contacts,
                                    UserPlace place);

    // Asks "确定与该用户发起视频会议吗？" over the main window; `confirmed` runs after "确定", `declined` after
    // "取消", each only while `context` lives. A second question while one is open is not shown.
    static void ask(QObject* context, std::function<void()> confirmed, std::function<void()> declined = {});
    // Starts the meeting of the signed-in user and `contact`, the user first; nothing without a user.
    static void start(const EnterpriseContactBean& contact);
};
