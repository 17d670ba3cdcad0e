/*
 * Small steps for the create and join code that look up the shell and the join panel afresh on
 * each call and keep no state. Without a shell or panel they do nothing, or return a null parent.
 */
#include "Services/JoinMeetingSteps.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Services/ShellServices.h"

#include <QVariant>
#include <QWidget>

namespace JoinSteps {

bool settingAsBool(const QString& key) { return QVariant(ConfigFile::instance()->value(key)).toBool(); }

QWidget* createBoxParent()
{
    ShellServices* shell = ShellServices::current();
    return shell ? shell->visibleMeetFastOrSelf() : nullptr;
}

QWidget* joinBoxParent()
{
    ShellServices* shell = ShellServices::current();
    return shell ? shell->visibleMeetJoinOrSelf() : nullptr;
}

void stopMainLoading()
{
    if (ShellServices* shell = ShellServices::current())
        shell->stopLoading();
}

void setLoadingOverlay(bool visible) { emit DataCenter::instance()->networkLoadingVisiable(QVariant(1), visible); }

void enableJoinPanel()
{
    if (QWidget* panel = DataCenter::instance()->joinPanel.data())
        panel->setEnabled(true);
}

void enableAndCloseJoinPanel()
{
    if (QWidget* panel = DataCenter::instance()->joinPanel.data()) {
        // Enabling comes first because the raw pointer may dangle once close() has run.
        panel->setEnabled(true);
        panel->close();
    }
}

// For example, 7 stays 7 and -1 becomes -2, so continueCreate and continueJoin fail instead of
// waiting.
int unknownStateCode(int state) { return state == -1 ? -2 : state; }

} // namespace JoinSteps
