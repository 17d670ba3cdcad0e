#include "Logon/LoginCompletion.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Logon/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <memory>

bool LoginCompletion::run(const QJsonObject& user, const QString& traceId, const Page& page)
{
    DataCenter* dc = DataCenter::instance();
    if (dc->loginStatus() == 1) {
        APP_LOG(LOG_WARN, QStringLiteral("[LOGIN][%1] login answer dropped: a user is logged in already").arg(page.name));
        return false;
    }

    auto record = std::make_unique<LoginInfoBean>();
    record->fromJson(user);
    if (page.requireAccessToken && record->accessToken.isEmpty())
        return false;

    if (page.before)
        page.before();
    LoginInfoBean* current = record.get();
    dc->adoptUserRecord(record.release());
    const QByteArray json = current->toJson();

    ConfigFile* config = ConfigFile::instance();
    const QString loginName = page.loginNameIsAccount ? current->account : page.loginName;
    if (page.dropStoredPassword && config->value(QStringLiteral("General/login_name")) != loginName)
        config->remove(QStringLiteral("General/lodin_password"));

    if (!current->lockWarn.isEmpty())
        TipsWidgetSingle::instance()->showTips(QString(), current->lockWarn, translateText(QStringLiteral("确认")),
                                               DialogHost::window(), QString(), true, false);
    if (page.beforeStoringName)
        page.beforeStoringName(*current);

    config->setValue(QStringLiteral("General/login_name"), loginName);
    dc->saveLoginInfoToFile(json);
    if (page.collectTraceId)
        page.collectTraceId(traceId);

    dc->startSession(page.onSessionUp, false);
    if (page.after)
        page.after();
    return true;
}
