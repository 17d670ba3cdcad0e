#pragma once

#include "Meet/AttendeeBean.h"
#include "Model/AttendeeParam.h"

#include <QList>
#include <QSharedPointer>

struct CMember;
class LoginInfoBean;

// The seminar form's guests: how a picked contact or the booking user becomes a guest record, what a
// guest sends (its short form, filled from the long form the service reports) and how a guest shows in
// the attendee list window.
class SeminarGuests
{
public:
    using Guest = QSharedPointer<AttendeeBean>;

    // The booking user's own entry: user id, account, device type, name and business types.
    static Guest ofUser(const LoginInfoBean& user);
    // A picked contact: user id, name, account and mobile (the mobile), e-mail, business types.
    static Guest ofMember(const CMember& member);
    // Fills the short form from the long one: "accountId" the user id, "name" the name the user gave the
    // guest or else its own, "appId" the engine key, "role" "0", "type" the first known business type.
    static void fillShortForm(AttendeeBean& guest);
    // The business type a row and the short form show: the first known of the guest's types.
    static QString businessType(const AttendeeBean& guest);
    // The name a row shows.
    static QString shownName(const AttendeeBean& guest);
    // The guest as the attendee list window takes it.
    static AttendeeParam toAttendeeParam(const AttendeeBean& guest, bool isUser);
    // Whether `guest` is already in `guests` (same non-empty user id).
    static bool contains(const QList<Guest>& guests, const AttendeeBean& guest);
};
