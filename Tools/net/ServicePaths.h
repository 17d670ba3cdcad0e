#pragma once

#include <QString>

// Every path of the service that the client sends requests to or opens as a web page, in one place, grouped
// by area. A request takes its path from here and builds the address through ServiceAddress:
//     ServiceAddress::api(ServicePaths::meetingList)
//     ServiceAddress::current().path(ServicePaths::contactGroup).segment(id).path("/user/list").toString()
// A "head" is followed by path segments (an id, a number); the short tail after them ("/list",
// "/user/leave") stays with the request that adds it.
//
// The members are inline, so a file-scope constant made from one in another source is always made after
// it (a constant written out in a source of its own could be read before it exists).
class ServicePaths
{
public:
    ServicePaths() = delete;

    // Login, account and the user's settings.
    static inline const QString loginAssist = QStringLiteral("/middle/auth/login/assist");
    static inline const QString loginInfo = QStringLiteral("/middle/auth/login/info");
    // Whether the service is reachable before a code or login request.
    static inline const QString netCheck = QStringLiteral("/middle/auth/net/check");
    // A captcha token for the web slider.
    static inline const QString captchaToken = QStringLiteral("/middle/auth/getTokenX");
    static inline const QString loginCodeSend = QStringLiteral("/middle/auth/login/verify/send");
    static inline const QString loginWithCode = QStringLiteral("/middle/auth/verify/login");
    static inline const QString simToken = QStringLiteral("/middle/auth/sim/auth/token");
    static inline const QString simLogin = QStringLiteral("/middle/auth/sim/login");
    static inline const QString qrCode = QStringLiteral("/middle/auth/v2/qr/scan/getQrCode");
    static inline const QString qrStatus = QStringLiteral("/middle/auth/v2/qr/scan/getQrStatus");
    static inline const QString registerValidate = QStringLiteral("/middle/auth/v2/app/register/validate");
    static inline const QString registerAutoLogin = QStringLiteral("/middle/auth/v2/app/register/auto-login");
    // Takes over a session that is signed in elsewhere.
    static inline const QString confirmLogin = QStringLiteral("/middle/auth/confirm-login");
    static inline const QString logout = QStringLiteral("/middle/auth/logout");
    // The page opened when the client is uninstalled.
    static inline const QString uninstallUrl = QStringLiteral("/middle/auth/config/uninstall-url");
    static inline const QString userSettingInfo = QStringLiteral("/middle/auth/user/setting/info");
    static inline const QString userSetting = QStringLiteral("/middle/auth/user/setting");
    static inline const QString userName = QStringLiteral("/middle/auth/username");
    static inline const QString passwordCodeSend = QStringLiteral("/middle/auth/password/verify/send");
    static inline const QString passwordReset = QStringLiteral("/middle/auth/reset/password");
    // The mailbox: a code to the new address, its check; a code to the old one and its check.
    static inline const QString emailCode = QStringLiteral("/middle/auth/auth-email-code");
    static inline const QString emailCodeVerify = QStringLiteral("/middle/auth/verify-email-code");
    static inline const QString oldEmailCode = QStringLiteral("/middle/auth/getOldEmailCode");
    static inline const QString oldEmailCodeVerify = QStringLiteral("/middle/auth/verifyOldEmailCode");
    // Closing the account: a code, its check, the closing itself.
    static inline const QString unsubscribeCodeSend = QStringLiteral("/middle/auth/unsubscribe/verify/send");
    static inline const QString unsubscribeValidate = QStringLiteral("/middle/auth/unsubscribe/validate");
    static inline const QString unsubscribe = QStringLiteral("/middle/auth/unsubscribe");

    // The client's reports: alive signal, logs, crash files, the network probe's alarms.
    static inline const QString clientAlive = QStringLiteral("/middle/client/client/isAlive");
    static inline const QString logNormal = QStringLiteral("/middle/client/log/normal");
    static inline const QString logLogin = QStringLiteral("/middle/client/log/login");
    static inline const QString logDisconnection = QStringLiteral("/middle/client/log/disconnection");
    static inline const QString logCrashFile = QStringLiteral("/middle/client/log/collectCrashFile");
    // The engine's log files, sent when the service asks for them.
    static inline const QString logEngineFiles = QStringLiteral("/middle/client/log/escalationClientLogFiles");
    // The logs the user sends from the settings.
    static inline const QString logUserUpload = QStringLiteral("/middle/client/log/roactivelyUpload");
    static inline const QString probeAlarm = QStringLiteral("/middle/client/v2/soft-probe/collect/alarm-info");

    // The address book.
    static inline const QString contactUserSearch = QStringLiteral("/middle/contact/user/search");
    // Head: a user's number or a department's ids follow.
    static inline const QString contactUser = QStringLiteral("/middle/contact/user");
    // Head: the members of a department in the whole company; a department id and "/list" follow.
    static inline const QString contactCompanyUser = QStringLiteral("/middle/contact/user/0/0");
    // Head: a group's id and its action follow.
    static inline const QString contactGroup = QStringLiteral("/middle/contact/group");
    static inline const QString contactGroupAdd = QStringLiteral("/middle/contact/group/add");
    static inline const QString contactGroupList = QStringLiteral("/middle/contact/group/list");
    // The frequent contacts; head: the frequent-contacts group's id follows.
    static inline const QString contactPrivate = QStringLiteral("/middle/contact/private");
    static inline const QString contactPrivateAdd = QStringLiteral("/middle/contact/private/user/add");
    static inline const QString contactPrivateDelete = QStringLiteral("/middle/contact/private/user/delete");
    static inline const QString contactOrgGroupList = QStringLiteral("/middle/contact/orgGroup/list");
    // Heads: a company group's id, a department's ids follow.
    static inline const QString contactEnterprise = QStringLiteral("/middle/contact/enterprise");
    static inline const QString contactDepartment = QStringLiteral("/middle/contact/department");

    // Meetings.
    static inline const QString meetingList = QStringLiteral("/middle/meeting/list");
    // A meeting by conference id.
    static inline const QString meetingDetail = QStringLiteral("/middle/meeting/detail");
    // An ended meeting by conference UUID.
    static inline const QString historyDetail = QStringLiteral("/middle/meeting/history/detail/v2");
    static inline const QString historyList = QStringLiteral("/middle/meeting/history/list/v2");
    // The ended face-to-face meetings.
    static inline const QString maxhubList = QStringLiteral("/middle/meeting/maxhub/list");
    // The favourite meetings: add one, take one away, the list.
    static inline const QString collect = QStringLiteral("/middle/meeting/collect");
    static inline const QString collectCancel = QStringLiteral("/middle/meeting/collect/cancel");
    static inline const QString collectList = QStringLiteral("/middle/meeting/collect/list");
    static inline const QString meetingCancel = QStringLiteral("/middle/meeting/cancel");
    // Head: a meeting in progress; its id and the action ("/end") follow.
    static inline const QString meetingControl = QStringLiteral("/middle/meeting/control");
    static inline const QString meetingCreate = QStringLiteral("/middle/meeting/create");
    static inline const QString meetingModify = QStringLiteral("/middle/meeting/modify");
    // Before starting a meeting at once: the subject and whether one runs already.
    static inline const QString meetingPreCheck = QStringLiteral("/middle/meeting/preCheck");
    // Head: before joining; the meeting number follows.
    static inline const QString meetingCheck = QStringLiteral("/middle/meeting/check");
    static inline const QString meetingCreateSucc = QStringLiteral("/middle/meeting/createSucc");
    static inline const QString shareScreen = QStringLiteral("/middle/meeting/share/screen");
    // A meeting described for the card that offers it.
    static inline const QString meetingBrief = QStringLiteral("/middle/meeting/brief");
    // A one-time nonce for signing in to the web portal.
    static inline const QString portalNonce = QStringLiteral("/middle/meeting/getPortalRefNonce");
    static inline const QString recordList = QStringLiteral("/middle/meeting/record/list");
    static inline const QString recordFiles = QStringLiteral("/middle/meeting/record/download/urls");
    // Seminars. Head: a seminar's id follows; booking one posts to the head with its trailing "/".
    static inline const QString seminarManage = QStringLiteral("/middle/meeting/manage");
    static inline const QString seminarCreate = QStringLiteral("/middle/meeting/manage/");

    // The service's settings, documents, notices and client updates.
    static inline const QString sysConfig = QStringLiteral("/middle/sys/config");
    static inline const QString clientUpdate = QStringLiteral("/middle/sys/env/client/update");
    // The help documents' links (the FAQ, the manual, feedback).
    static inline const QString document = QStringLiteral("/middle/sys/env/document");
    static inline const QString rollNotice = QStringLiteral("/middle/sys/env/roll-notice");

    // The service's web pages, opened in a web view or the browser rather than requested.
    static inline const QString privacyPage = QStringLiteral("/privacy");
    // The captcha's slider.
    static inline const QString sliderPage = QStringLiteral("/slider-view");
    // The plans on offer (the mall), opened with the user's token.
    static inline const QString planPage = QStringLiteral("/pc/iot/index");
    static inline const QString liveProtocolPage = QStringLiteral("/liveProtocol");
};
