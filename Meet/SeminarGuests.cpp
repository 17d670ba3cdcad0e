/*
 * Turns the booking user and picked contacts into guest records, and guest records into the forms
 * that are sent or listed. fillShortForm and toAttendeeParam both go through shownName and
 * businessType, so a guest has the same name and type in either form.
 */
#include "Meet/SeminarGuests.h"

#include "Book/AddrBookTools.h"
#include "Book/CMember.h"
#include "InstallationSettings.h"
#include "Model/LoginInfoBean.h"

SeminarGuests::Guest SeminarGuests::ofUser(const LoginInfoBean& user)
{
    Guest guest = Guest::create();
    guest->userId = user.userId;
    guest->account = user.account;
    guest->deviceType = user.deviceType;
    guest->userName = user.username;
    // The user's account also serves as the mobile; ofMember goes the other way and fills the
    // account from the mobile.
    guest->mobile = user.account;
    guest->email = user.email;
    guest->businessKeys = user.businessTypes;
    return guest;
}

SeminarGuests::Guest SeminarGuests::ofMember(const CMember& member)
{
    Guest guest = Guest::create();
    guest->userId = member.userId;
    guest->userName = member.userName;
    guest->account = member.mobile;
    guest->mobile = member.mobile;
    guest->email = member.email;
    guest->businessKeys = member.businessTypes;
    guest->deviceType = member.deviceType;
    guest->enterpriseId = member.enterpriseId;
    guest->enterpriseName = member.enterpriseName;
    guest->departmentId = member.departmentId;
    guest->departmentName = member.departmentName;
    return guest;
}

QString SeminarGuests::businessType(const AttendeeBean& guest)
{
    return AddrBookTools::businessTypeName(guest.businessKeys, false);
}

QString SeminarGuests::shownName(const AttendeeBean& guest)
{
    return guest.perUserName.isEmpty() ? guest.userName : guest.perUserName;
}

void SeminarGuests::fillShortForm(AttendeeBean& guest)
{
    // Changes the guest in place, so call it again after the user id, names or business keys
    // change.
    guest.accountId = guest.userId;
    guest.name = shownName(guest);
    guest.appId = InstallationSettings::instance()->value(QStringLiteral("meeting/app_key"));
    guest.role = QStringLiteral("0");
    guest.type = businessType(guest);
}

AttendeeParam SeminarGuests::toAttendeeParam(const AttendeeBean& guest, bool isUser)
{
    AttendeeParam a;
    a.accountId = guest.userId;
    a.name = shownName(guest);
    a.role = isUser ? 1 : 0;
    a.type = businessType(guest);
    a.phone = guest.mobile.isEmpty() ? guest.account : guest.mobile;
    a.email = guest.email;
    return a;
}

bool SeminarGuests::contains(const QList<Guest>& guests, const AttendeeBean& guest)
{
    // Guests without a user id never count as duplicates; otherwise any two of them would match on
    // the empty id.
    if (guest.userId.isEmpty())
        return false;
    for (const Guest& g : guests) {
        if (g && g->userId == guest.userId)
            return true;
    }
    return false;
}
