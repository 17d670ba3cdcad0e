#include "Logon/LoginCompletion.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "Services/SessionSteps.h"
#include "Tools/util/StepQueue.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QPointer>

#include <memory>

namespace {

// The stored name and login go to disk in one write of the settings file, made by a worker thread: a
// write waits for the disk, and this runs on the GUI thread.
void storeLogin(const LoginInfoBean& record, const QByteArray& json, const LoginCompletion::Page& page)
{
    ConfigFile* config = ConfigFile::instance();
    const ConfigFile::Batch oneWrite(config, ConfigFile::Write::InBackground);
    const QString loginName = page.loginNameIsAccount ? record.account : page.loginName;
    if (page.dropStoredPassword && config->value(QStringLiteral("General/login_name")) != loginName)
        config->remove(QStringLiteral("General/lodin_password"));

    if (!record.lockWarn.isEmpty())
        TipsWidgetSingle::instance()->showTips(QString(), record.lockWarn, translateText(QStringLiteral("确认")),
                                               DialogHost::window(), QString(), true, false);
    if (page.beforeStoringName)
        page.beforeStoringName(record);

    config->setValue(QStringLiteral("General/login_name"), loginName);
    DataCenter::instance()->saveLoginInfoToFile(json);
}

} // namespace

bool LoginCompletion::run(const QJsonObject& user, const QString& traceId, const Page& page)
{
    DataCenter* dc = DataCenter::instance();
    // A session that is starting counts as logged in: its steps have not all run yet.
    if (dc->loginStatus() == 1 || SessionSteps::starting()) {
        APP_LOG(LOG_WARN, QStringLiteral("[LOGIN][%1] login answer dropped: a user is logged in already").arg(page.name));
        return false;
    }

    auto record = std::make_unique<LoginInfoBean>();
    record->fromJson(user);
    if (page.requireAccessToken && record->accessToken.isEmpty())
        return false;

    if (page.before)
        page.before();
    const QPointer<LoginInfoBean> current = record.get();
    dc->adoptUserRecord(record.release());

    // The rest runs in the session start's queue, a step per event-loop turn: storing waits for the disk.
    StepQueue* steps = SessionSteps::queue();
    steps->append([current, page] {
        // A logout meanwhile drops this step; a record replaced since is not stored.
        if (!current || DataCenter::instance()->userInfo != current)
            return;
        storeLogin(*current, current->toJson(), page);
    });
    if (page.collectTraceId)
        steps->append([collect = page.collectTraceId, traceId] { collect(traceId); });
    dc->startSession(page.onSessionUp, false);
    // The page's own end runs even when a logout came first, as it did after the engine login's wait.
    if (page.after)
        steps->appendKept([after = page.after, current] {
            const DataCenter* center = DataCenter::instance();
            after(current && center->userInfo == current && center->loginStatus() == 1);
        });
    return true;
}
