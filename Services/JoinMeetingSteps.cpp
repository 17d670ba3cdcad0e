#include "Services/JoinMeetingSteps.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"

#include <QVariant>
#include <QWidget>

namespace JoinSteps {

bool settingAsBool(const QString& key) { return QVariant(ConfigFile::instance()->value(key)).toBool(); }

MainWindow* mainWindowOrNull() { return DataCenter::instance()->mainWindow.data(); }

QWidget* createBoxParent()
{
    MainWindow* window = mainWindowOrNull();
    return window ? window->visibleMeetFastOrSelf() : nullptr;
}

QWidget* joinBoxParent()
{
    MainWindow* window = mainWindowOrNull();
    return window ? window->visibleMeetJoinOrSelf() : nullptr;
}

void stopMainLoading()
{
    if (MainWindow* window = mainWindowOrNull())
        window->stopLoading();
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
        panel->setEnabled(true);
        panel->close();
    }
}

int unknownStateCode(int state) { return state == -1 ? -2 : state; }

} // namespace JoinSteps
