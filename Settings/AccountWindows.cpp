/*
 * Creates, reuses and places the account windows. An opening makes the window if its QPointer is
 * null, brings it up and centres it over the main window; the mailbox and password windows also
 * have their contents refreshed. The pointers do not own anything: they turn null when a window is
 * deleted.
 */
#include "Settings/AccountWindows.h"

#include "QsLog/qvmSDKLog.h"
#include "Settings/AccountRecord.h"
#include "Settings/BindMailbox.h"
#include "Settings/BindMailboxChange.h"
#include "Settings/ModifyPwd.h"
#include "Settings/ModifyUserName.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/WindowPlacement.h"

namespace {
// 380x560, deleted when closed.
template <class Window>
Window* make(QWidget* parent)
{
    auto* window = new Window(parent);
    window->setDpiFixedSize(380, 560);
    // The deletion is deferred to the event loop, so the QPointer turns null shortly after the
    // close, not during it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

void centre(QWidget* window) { WindowPlacement::centreShown(window, DialogHost::window()); }
} // namespace

AccountWindows::AccountWindows(QObject* parent) : QObject(parent) {}

AccountWindows::~AccountWindows()
{
    // The mailbox windows have a parent that deletes them; these two have none. Deleting a null
    // pointer does nothing, so windows already closed need no check.
    delete m_userName.data();
    delete m_password.data();
}

BindMailbox* AccountWindows::bindMailbox() const { return m_bind.data(); }

BindMailboxChange* AccountWindows::mailboxChange() const { return m_change.data(); }

ModifyUserName* AccountWindows::userName() const { return m_userName.data(); }

ModifyPwd* AccountWindows::password() const { return m_password.data(); }

void AccountWindows::openMailbox()
{
    // Decided anew on each opening, so a user who has just bound an address gets the change window
    // next time. A log-out hides these windows without closing them; the same object may therefore
    // come back, and updateUI() has to clear it.
    if (AccountRecord::email().isEmpty()) {
        if (!m_bind)
            m_bind = make<BindMailbox>(DialogHost::window());
        WindowPlacement::bringUp(m_bind);
        m_bind->updateUI();
        centre(m_bind);
    } else {
        if (!m_change)
            m_change = make<BindMailboxChange>(DialogHost::window());
        m_change->updateUI();
        WindowPlacement::bringUp(m_change);
        centre(m_change);
    }
}

void AccountWindows::openUserName()
{
    if (!m_userName)
        m_userName = make<ModifyUserName>(nullptr);
    WindowPlacement::bringUp(m_userName);
    centre(m_userName);
}

void AccountWindows::openPassword()
{
    qvmSDKLog::write(QStringLiteral("[CHANGE_PASSWORD][MyInfo][on_pushButton_modifyPwd_clicked]修改密码界面初始化并展示"));
    if (!m_password)
        m_password = make<ModifyPwd>(nullptr);
    m_password->updateUI();
    WindowPlacement::bringUp(m_password);
    centre(m_password);
}
