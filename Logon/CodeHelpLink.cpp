/*
 * Builds the address of the help page from the service's current address and the language setting,
 * then hands it to Utils to be opened.
 */
#include "Logon/CodeHelpLink.h"

#include "ConfigFile.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/util/Utils.h"

QString CodeHelpLink::url()
{
    const bool english = ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US");
    return ServiceAddress::current()
        .path(QStringLiteral("/VerificationCodeHelp"))
        .query(QStringLiteral("lang"), english ? QStringLiteral("en") : QStringLiteral("zh"))
        .toString();
}

bool CodeHelpLink::open() { return Utils::openUrl(url()); }
