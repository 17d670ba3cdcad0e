/*
 * Fills a group member record from defaults or from a JSON object, and registers the record and
 * its list with Qt's meta-type system when the application starts.
 */
#include "Book/GroupBean.h"

#include "Book/ContactJson.h"

#include <QCoreApplication>

namespace {

// Lists of the record travel through queued connections and QVariants under their own names.
void groupBeanRegisterMetaTypes()
{
    qRegisterMetaType<GroupBean>("GroupBean");
    qRegisterMetaType<QList<GroupBean>>("QList<GroupBean>");
}
// Runs when the QCoreApplication is constructed, so the types are known before the event loop
// delivers queued signals.
Q_COREAPP_STARTUP_FUNCTION(groupBeanRegisterMetaTypes)

} // namespace

GroupBean::GroupBean()
    : groupId(QStringLiteral(""))
    , groupName(QStringLiteral(""))
    , mobile(QStringLiteral(""))
    , userId(QStringLiteral(""))
    , userName(QStringLiteral(""))
    , deviceType(QStringLiteral(""))
    , corpId(QStringLiteral(""))
{
}

// Assigns each field of the record itself and does not go through the default constructor; a new
// field needs its own line here.
GroupBean::GroupBean(const QJsonObject& json)
{
    using namespace ContactJson;
    groupId = text(json, "groupId");
    groupName = text(json, "groupName");
    isLeader = flag(json, "isLeader");
    mobile = text(json, "mobile");
    userId = text(json, "userId");
    userName = text(json, "userName");
    canEdit = flag(json, "canEdit");
    isClient = flag(json, "isClient");
    isInvite = flag(json, "isInvite");
    meetingControlLevel = number(json, "meetingControlLevel");
    businessTypes = texts(json, "businessTypes");
    deviceType = text(json, "deviceType");
    corpId = text(json, "corpId");
}
