#pragma once

#include <QObject>
#include <QPointer>

class BindMailbox;
class BindMailboxChange;
class ModifyPwd;
class ModifyUserName;

// Opens the account windows of the my-info card: each made on first use at 380x560, deleted when it is
// closed and made anew by the next opening; the mailbox entry picks binding or change by whether the
// user has an address.
class AccountWindows : public QObject
{
    Q_OBJECT
public:
    explicit AccountWindows(QObject* parent = nullptr);
    // The windows made without a parent go with the card.
    ~AccountWindows() override;

    void openMailbox();
    void openUserName();
    void openPassword();

    BindMailbox* bindMailbox() const;
    BindMailboxChange* mailboxChange() const;
    ModifyUserName* userName() const;
    ModifyPwd* password() const;

private:
    QPointer<BindMailbox> m_bind;          // child of the main window
    QPointer<BindMailboxChange> m_change;  // child of the main window
    QPointer<ModifyUserName> m_userName;   // no parent
    QPointer<ModifyPwd> m_password;        // no parent
};
