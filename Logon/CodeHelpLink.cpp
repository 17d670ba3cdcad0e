#include "Logon/CodeHelpLink.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Tools/util/Utils.h"

QString CodeHelpLink::url()
{
    const bool english = ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US");
    return DataCenter::instance()->serverInfo.serverBaseUrl + QStringLiteral("/VerificationCodeHelp?lang=")
           + (english ? QStringLiteral("en") : QStringLiteral("zh"));
}

bool CodeHelpLink::open() { return Utils::openUrl(url()); }
