#pragma once

#include <QString>

class LoginInfoBean;

// The signed-in user as the contact pages see it: the record kept by the session, and whether a contact
// is that user.
class SignedInUser
{
public:
    // The session's user record; null while nobody is signed in.
    static const LoginInfoBean* record();
    // The contact's userId is the signed-in user's; false while nobody is signed in or for an empty id.
    static bool is(const QString& userId);
    // The id of the user's frequent-contacts group ("0" unless the record says otherwise).
    static QString frequentGroupId();
};
