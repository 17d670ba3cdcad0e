/*
 * Runs the steps of a member card as static functions that keep no state: the request, the
 * sequence, the rows and the tags all belong to the calling card. askDetails and addToFrequent
 * send requests under a tag, and route() must be given the same tags, sequence and button for
 * their answers to be handled. showMember fills the whole card and builds on showBasics, which
 * also works alone when only the basic rows are wanted.
 */
#include "Book/ContactCard.h"

#include "Book/AddrBookTools.h"
#include "Book/EnterpriseContactBean.h"
#include "Book/FrequentContactAdd.h"
#include "Book/SignedInUser.h"
#include "Book/VideoCallButton.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

bool ContactCard::askDetails(HttpRequrest& request, AnswerSequence& details, const QString& group, const EnterpriseContactBean& contact,
                             const QString& tag)
{
    if (group.isEmpty() || contact.enterpriseId.isEmpty() || contact.userId.isEmpty()) {
        // If the card moves from member A to a member B without enterprise id, A's late answer
        // would otherwise still fill the card now showing B.
        details.invalidate();
        return false;
    }
    // The three ids become segments of the path in this order, followed by "/info", which is why
    // none of them may be empty.
    const QString url = ServiceAddress::current()
                            .path(ServicePaths::contactUser)
                            .segments({group, contact.enterpriseId, contact.userId})
                            .path(QStringLiteral("/info"))
                            .toString();
    // The stamp ties the request to `details`, the sequence route() compares with; the user id
    // travels along for the code that reads the answer.
    request.post(url, QJsonObject{}, tag, false, RequestOptions().stamp(details).carry(contact.userId).release());
    return true;
}

void ContactCard::addToFrequent(HttpRequrest& request, QPushButton* add, const EnterpriseContactBean& contact, const QString& tag)
{
    // Switched off before posting, so a second press cannot send the same addition twice. Only the
    // enables(add) in route() turns it on again, so both calls need the same button and tag.
    add->setEnabled(false);
    request.post(ServiceAddress::api(FrequentContactAdd::kPath), FrequentContactAdd::body(contact, contact.userName), tag, false);
}

void ContactCard::route(AnswerRoutes& answers, const QString& detailsTag, const AnswerSequence& details, AnswerRoutes::Handler showDetails,
                        const QString& addTag, QPushButton* add, AnswerRoutes::Handler added)
{
    // Only this route is checked against the sequence: a newer question makes an older record
    // useless, while an addition counts whichever member is shown by then.
    answers.on(detailsTag, std::move(showDetails)).logsFailure().currentBy(details);
    answers.on(addTag, std::move(added)).logsFailure().enables(add);
    answers.otherwise().logsFailure();
}

void ContactCard::showBasics(const Rows& rows, const EnterpriseContactBean& contact, int nameWidth)
{
    rows.name->setText(Utils::wrapText(contact.userName, nameWidth));
    rows.mobile->setText(contact.mobile);
    rows.businessType->setText(translateText(QStringLiteral("业务类型：")) + AddrBookTools::businessTypeName(contact.businessTypes, true));
}

void ContactCard::showMember(const Rows& rows, const EnterpriseContactBean& contact, int nameWidth, VideoCallButton* call)
{
    showBasics(rows, contact, nameWidth);
    rows.position->setText(contact.position);
    rows.department->setText(contact.departmentName);
    rows.enterprise->setText(contact.enterpriseName);
    rows.email->setText(Utils::maskEmail(contact.email));
    // Decided anew for each record, so a card reused for another member does not keep the previous
    // member's button state.
    rows.add->setVisible(mayAdd(contact));
    call->setContact(contact.userId, contact.businessTypes, contact.corpId);
}

bool ContactCard::mayAdd(const EnterpriseContactBean& contact)
{
    // The result follows the record passed in: after a successful addition it stays true until
    // inPrivateAddressBook is set in that record.
    return !contact.inPrivateAddressBook && !SignedInUser::is(contact.userId) && AddrBookTools::hasMeetingBusinessType(contact.businessTypes);
}
