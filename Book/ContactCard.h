#pragma once

#include "Tools/net/AnswerRoutes.h"

#include <QString>

class AnswerSequence;
struct EnterpriseContactBean;
class HttpRequrest;
class QLabel;
class QPushButton;
class VideoCallButton;

// The steps both member cards take, the directory member's card and the search hit's card: asking the
// service for the member's full record (only the member asked last fills the card), adding the member
// to the frequent contacts, reading both answers, and filling the rows the two cards share.
class ContactCard
{
public:
    // The rows both cards show, by the object names both forms give them.
    struct Rows
    {
        QLabel* name;
        QLabel* mobile;
        QLabel* position;
        QLabel* department;
        QLabel* enterprise;
        QLabel* email;
        QLabel* businessType;
        QPushButton* add;
    };
    template <class Form>
    static Rows rowsOf(Form& ui)
    {
        return {ui.username, ui.mobile, ui.job, ui.department_name, ui.enterprise_name, ui.email, ui.meet_type, ui.pushButton_add};
    }

    // Asks for the member's record within `group`: the answer of a member asked before goes stale. A
    // member without a group, enterprise or user id asks nothing (false), and what is still out goes
    // stale all the same: it is no longer the member the card shows.
    static bool askDetails(HttpRequrest& request, AnswerSequence& details, const QString& group, const EnterpriseContactBean& contact,
                           const QString& tag);
    // Adds the member to the frequent contacts; `add` stays off until the answer.
    static void addToFrequent(HttpRequrest& request, QPushButton* add, const EnterpriseContactBean& contact, const QString& tag);
    // The card's answers: the record asked last reaches `showDetails`; the addition's answer turns `add`
    // on again and, when it came through, reaches `added`. A failure of either is logged and shown in the
    // box; an answer of another tag reaches nobody.
    static void route(AnswerRoutes& answers, const QString& detailsTag, const AnswerSequence& details, AnswerRoutes::Handler showDetails,
                      const QString& addTag, QPushButton* add, AnswerRoutes::Handler added);

    // Name (wrapped to `nameWidth`), number and business type: what every card shows of a contact.
    static void showBasics(const Rows& rows, const EnterpriseContactBean& contact, int nameWidth);
    // The whole member: the basics, position, department, enterprise and the masked e-mail, with
    // "添加至常用联系人" offered where it may be and the call button filled for the member.
    static void showMember(const Rows& rows, const EnterpriseContactBean& contact, int nameWidth, VideoCallButton* call);
    // "添加至常用联系人" is offered for a meeting-capable member who is neither the user nor a frequent
    // contact already.
    static bool mayAdd(const EnterpriseContactBean& contact);
};
