/*
 * Holds one contact record and converts it from service JSON and to and from GroupBean. The
 * constructors that take a source first run the default one, so fields the source does not supply
 * keep their starting values. The two GroupBean conversions copy the same thirteen fields and have
 * to be changed together. The type is registered with Qt's meta-object system when the application
 * object is created.
 */
#include "Book/EnterpriseContactBean.h"

#include "Book/ContactJson.h"

#include <QCoreApplication>

namespace {

// Lists of the record travel through queued connections and QVariants under their own names.
void enterpriseContactBeanRegisterMetaTypes()
{
    qRegisterMetaType<EnterpriseContactBean>("EnterpriseContactBean");
    // The name must match the spelling used in signal signatures, because queued connections look
    // the type up by name.
    qRegisterMetaType<QList<EnterpriseContactBean>>("QList<EnterpriseContactBean>");
}
// The macro runs the function when the QCoreApplication is constructed, before its event loop can
// deliver a queued call.
Q_COREAPP_STARTUP_FUNCTION(enterpriseContactBeanRegisterMetaTypes)

} // namespace

EnterpriseContactBean::EnterpriseContactBean()
    : orgGroupId(QStringLiteral(""))
    , departmentId(QStringLiteral(""))
    , departmentName(QStringLiteral(""))
    , email(QStringLiteral(""))
    , id(QStringLiteral(""))
    , mobile(QStringLiteral(""))
    , userId(QStringLiteral(""))
    , userName(QStringLiteral(""))
    , account(QStringLiteral(""))
    , enterpriseId(QStringLiteral(""))
    , enterpriseName(QStringLiteral(""))
    , position(QStringLiteral(""))
    , memberId(QStringLiteral(""))
    , groupName(QStringLiteral(""))
    , groupId(QStringLiteral(""))
    , deviceType(QStringLiteral(""))
    , corpId(QStringLiteral(""))
    , contactFrom(QStringLiteral(""))
{
}

EnterpriseContactBean::EnterpriseContactBean(const QJsonObject& json) : EnterpriseContactBean() { fromJson(json); }

// A group member brings no memberId, e-mail, enterprise, department or position, so these stay at
// their defaults. The edit page needs memberId for its path, so a contact built this way lacks it
// until it is filled in.
EnterpriseContactBean::EnterpriseContactBean(const GroupBean& member) : EnterpriseContactBean()
{
    groupId = member.groupId;
    groupName = member.groupName;
    isLeader = member.isLeader;
    mobile = member.mobile;
    userId = member.userId;
    userName = member.userName;
    canEdit = member.canEdit;
    isClient = member.isClient;
    isInvite = member.isInvite;
    meetingControlLevel = member.meetingControlLevel;
    businessTypes = member.businessTypes;
    deviceType = member.deviceType;
    corpId = member.corpId;
}

// Can be called again on a filled record. The helpers see just the JSON and a key, so an older
// value of a field read here does not survive, even if its key is absent. isLeader and contactFrom
// are not read and keep what they had.
void EnterpriseContactBean::fromJson(const QJsonObject& json)
{
    using namespace ContactJson;
    orgGroupId = text(json, "orgGroupId");
    businessTypes = texts(json, "businessTypes");
    isClient = flag(json, "isClient");
    departmentId = text(json, "departmentId");
    departmentName = text(json, "departmentName");
    email = text(json, "email");
    id = text(json, "id");
    isInvite = flag(json, "isInvite");
    meetingControlLevel = number(json, "meetingControlLevel");
    mobile = text(json, "mobile");
    openLive = flag(json, "openLive");
    userId = text(json, "userId");
    userName = text(json, "userName");
    account = text(json, "account");
    enterpriseId = text(json, "enterpriseId");
    enterpriseName = text(json, "enterpriseName");
    position = text(json, "position");
    memberId = text(json, "memberId");
    groupId = text(json, "groupId");
    groupName = text(json, "groupName");
    inPrivateAddressBook = flag(json, "inPrivateAddressBook");
    canEdit = flag(json, "canEdit");
    notifySwitch = flag(json, "notifySwitch");
    deviceType = text(json, "deviceType");
    corpId = text(json, "corpId");
}

GroupBean EnterpriseContactBean::toGroupBean() const
{
    // The reverse of the constructor from GroupBean. Going there and back loses the fields
    // GroupBean does not receive, such as memberId, email and position, so keep the original
    // record where those are needed.
    GroupBean g;
    g.groupId = groupId;
    g.groupName = groupName;
    g.isLeader = isLeader;
    g.mobile = mobile;
    g.userId = userId;
    g.userName = userName;
    g.canEdit = canEdit;
    g.isClient = isClient;
    g.isInvite = isInvite;
    g.meetingControlLevel = meetingControlLevel;
    g.businessTypes = businessTypes;
    g.deviceType = deviceType;
    g.corpId = corpId;
    return g;
}
