#include "Settings/AccountWindows.h"

#include "QsLog/qvmSDKLog.h"
#include "Settings/AccountRecord.h"
#include "Settings/BindMailbox.h"
#include "Settings/BindMailboxChange.h"
#include "Settings/ModifyPwd.h"
#include "Settings/ModifyUserName.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"

namespace {
// 380x560, deleted when closed.
template <class Window>
Window* make(QWidget* parent)
{
    auto* window = new Window(parent);
    window->setDpiFixedSize(380, 560);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

void centre(QWidget* window) { Utils::centerWidget(DialogHost::window(), window, 0, 0, false); }
} // namespace

AccountWindows::AccountWindows(QObject* parent) : QObject(parent) {}

AccountWindows::~AccountWindows()
{
    delete m_userName.data();
    delete m_password.data();
}

BindMailbox* AccountWindows::bindMailbox() const { return m_bind.data(); }

BindMailboxChange* AccountWindows::mailboxChange() const { return m_change.data(); }

ModifyUserName* AccountWindows::userName() const { return m_userName.data(); }

ModifyPwd* AccountWindows::password() const { return m_password.data(); }

void AccountWindows::openMailbox()
{
    if (AccountRecord::email().isEmpty()) {
        if (!m_bind)
            m_bind = make<BindMailbox>(DialogHost::window());
        m_bind->show();
        m_bind->updateUI();
        centre(m_bind);
    } else {
        if (!m_change)
            m_change = make<BindMailboxChange>(DialogHost::window());
        m_change->updateUI();
        m_change->show();
        centre(m_change);
    }
}

void AccountWindows::openUserName()
{
    if (!m_userName)
        m_userName = make<ModifyUserName>(nullptr);
    m_userName->show();
    centre(m_userName);
}

void AccountWindows::openPassword()
{
    qvmSDKLog::write(QStringLiteral("[CHANGE_PASSWORD][MyInfo][on_pushButton_modifyPwd_clicked]修改密码界面初始化并展示"));
    if (!m_password)
        m_password = make<ModifyPwd>(nullptr);
    m_password->updateUI();
    m_password->show();
}
