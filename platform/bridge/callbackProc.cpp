/*
 * Takes the meeting engine's results and turns them into log lines, stored values and signals. A
 * typical handler caches the reason text, logs, stores its payload and calls finish() last,
 * because finish() emits the signals whose receivers may read the stored values. Some handlers log
 * or store without calling finish(), so they announce no ended operation. OnInitResult() goes on
 * after finish() to hand the engine its backgrounds, proxy and certificate folder.
 */
#include "platform/bridge/callbackProc.h"

#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineResultStore.h"
#include "platform/bridge/EngineSignals.h"
#include "QsLog/Logger.h"
#include "Tools/session/SessionContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <vector>

using namespace meetsdkagent;

namespace {

// A null reason becomes a null string, so the handlers can pass on what they are given.
QString reasonText(const char* reason) { return reason ? QString::fromUtf8(reason) : QString(); }

EngineResultStore* callbackProcStore() { return EngineResultStore::instance(); }

void cacheReason(int result, const char* reason) { callbackProcStore()->cacheReasonText(result, reasonText(reason)); }

} // namespace

// Result 0 counts as success and is logged at debug level, any other value as an error. The line
// holds both the invoker's text for the code and the agent's own reason.
void callbackProc::logSdkResult(const QString& name, const char* reason, int result)
{
    const QString message = QStringLiteral("vuSDK回调接口%1返回:%2(%3)(%4)")
                                .arg(name, EngineInvoker::instance()->errorMessage(result))
                                .arg(result)
                                .arg(reasonText(reason));
    APP_LOG(result == 0 ? LOG_DEBUG : LOG_ERROR, message);
}

// Emits the general signal with the result first, then the store's signal that also names the
// operation. Receivers connected directly run inside this call, on the calling thread, so whatever
// they read must be stored beforehand.
void callbackProc::finish(int operation, int result)
{
    emit EngineSignals::instance()->async_call_end(result);
    emit callbackProcStore()->operationEnded(operation, result);
}

void callbackProc::OnInitResult(int result, const char* reason, const void*)
{
    logSdkResult(QStringLiteral("OnInitResult"), reason, result);
    EngineInvoker::instance()->setLanguage(EngineInvoker::instance()->initParam().language);
    // Says that the answer has come, not that it was a success: it is set for a failed result too.
    // It precedes finish() so that a directly connected receiver already finds it set.
    callbackProcStore()->initDone = true;
    finish(EngineResultStore::Init, result);
    // The follow-up runs after a failed initialisation too: the login that waited then fails at the agent.
    applyVirtualBackgrounds();
    applyProxy();
    applyCertificates();
}

// Offers the engine the JPEG files of a folder beside the program as its default backgrounds. The
// folder is read again at each call.
void callbackProc::applyVirtualBackgrounds()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/meeting/virtualbg"));
    // Name filters match without regard to case; a file that matches several is listed once.
    const QFileInfoList files = folder.entryInfoList(
        {QStringLiteral("*.jpg"), QStringLiteral("*.JPG"), QStringLiteral("*.jpeg"), QStringLiteral("*.JPEG")},
        QDir::Files, QDir::Unsorted);
    QStringList paths;
    for (const QFileInfo& file : files)
        paths.append(file.absoluteFilePath());
    // The array gets its full size before the paths are copied in, one record per file. The block
    // below only borrows it, so it has to live until the engine call has returned.
    std::vector<MeetImagePath> images(size_t(paths.size()));
    for (int i = 0; i < paths.size(); ++i)
        copyUtf8Field(images[size_t(i)].path, paths.at(i));
    MeetVirtualBackgrounds block{};
    // With no files, or no such folder, the engine gets a null pointer and a count of 0.
    block.images = images.empty() ? nullptr : images.data();
    block.count = int(images.size());
    SetVirtualBackgroundDefaultImages(&block);
}

// Passes the session's proxy to the engine. The call is made without a proxy as well, so the
// engine is told either way.
void callbackProc::applyProxy()
{
    // The braces zero the block, so host, port, user and password stay empty in the branch that
    // does not fill them.
    MeetProxyInfo block{};
    const SessionContext* session = SessionContext::current();
    if (session->proxyInUse()) {
        const QNetworkProxy proxy = session->applicationProxy();
        // The flag is inverted: 0 means that the proxy is used, 1 that there is none.
        block.disabled = 0;
        copyUtf8Field(block.host, proxy.hostName());
        block.port = proxy.port();
        // The user name field is 256 bytes, of which the engine reads at most 128.
        copyUtf8Field(block.user, proxy.user(), 128);
        copyUtf8Field(block.password, proxy.password());
    } else {
        block.disabled = 1;
    }
    const int code = SetProxyInfo(&block);
    APP_LOG(LOG_DEBUG, QStringLiteral("vu调用接口meetsdkagent::SetProxyInfo返回:%1").arg(code));
}

void callbackProc::applyCertificates()
{
    MeetCAVerifyInfo block{};
    // absolutePath() leaves out the program's file name, so the result is the "cert" folder beside
    // the executable, whatever the working directory.
    copyUtf8Field(block.path, QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QStringLiteral("/cert"));
    const int code = SetCAVerifyInfo(&block);
    APP_LOG(LOG_DEBUG, QStringLiteral("vu调用接口meetsdkagent::SetCAVerifyInfo:%1").arg(code));
}

void callbackProc::OnExitResult(int result, const char* reason) { logSdkResult(QStringLiteral("OnExitResult"), reason, result); }

void callbackProc::OnConfigResult(int result, const char* reason)
{
    logSdkResult(QStringLiteral("OnConfigResult"), reason, result);
}

void callbackProc::OnCleanConfigResult(int result, const char* reason)
{
    logSdkResult(QStringLiteral("OnCleanConfigResult"), reason, result);
}

void callbackProc::OnSetLanguageResult(int result, const char* reason)
{
    logSdkResult(QStringLiteral("OnSetLanguageResult"), reason, result);
}

void callbackProc::OnLoginResult(int result, const char* reason, const void*)
{
    logSdkResult(QStringLiteral("OnLoginResult"), reason, result);
    finish(EngineResultStore::Login, result);
}

// Logs and nothing more: a logout does not go through finish(), so no operationEnded comes from
// here.
void callbackProc::OnLogoutResult(int result, const char* reason, const void*)
{
    logSdkResult(QStringLiteral("OnLogoutResult"), reason, result);
}

// Keeps the new conference's id and result for whoever started the creation. When info is null,
// createdConfId keeps its earlier value, and that value is what the log line shows.
void callbackProc::OnCreateConfResult(int result, const char* reason, const MeetCreateConfResult* info)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnCreateConfResult"), reason, result);
    // strnlen() stops at the field's end, so an id that fills the whole field without a zero byte
    // is still read within bounds.
    if (info)
        callbackProcStore()->createdConfId = QString::fromUtf8(info->confId, int(strnlen(info->confId, sizeof(info->confId))));
    APP_LOG(LOG_DEBUG, QStringLiteral("OnCreateConfResult confId=%1").arg(callbackProcStore()->createdConfId));
    // The flag and the result are both stored before finish(), so a receiver that runs directly
    // finds them in place.
    callbackProcStore()->createDone = true;
    callbackProcStore()->createResult = result;
    finish(EngineResultStore::CreateConf, result);
}

void callbackProc::OnJoinConfByIdResult(int result, const char* reason)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnJoinConfByIdResult"), reason, result);
    finish(EngineResultStore::JoinConfById, result);
}

void callbackProc::OnJoinConfByRandomResult(int result, const char* reason)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnJoinConfByRandomResult"), reason, result);
    finish(EngineResultStore::JoinConfByRandom, result);
}

void callbackProc::OnAddAttendeeResult(int result, const char* reason)
{
    logSdkResult(QStringLiteral("OnAddAttendeeResult"), reason, result);
    finish(EngineResultStore::AddAttendee, result);
}

// The list itself is not taken; receivers learn the result and can look up the cached reason.
void callbackProc::OnGetVmrListResult(int result, const char* reason, const void*, unsigned)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnGetVmrListResult"), reason, result);
    finish(EngineResultStore::GetVmrList, result);
}

void callbackProc::OnGetConfDetailResult(int result, const char* reason, const void*)
{
    logSdkResult(QStringLiteral("OnGetConfDetailResult"), reason, result);
    finish(EngineResultStore::GetConfDetail, result);
}

void callbackProc::OnSetWaterMarkInjectInfoResult(int result, const char* reason)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnSetWaterMarkInjectInfoResult"), reason, result);
}

// Stores the state whatever the result is, without a log line or an ended operation.
void callbackProc::OnGetUserStateResult(int, const char*, int state) { callbackProcStore()->userState = state; }

void callbackProc::OnGetAttendeeListResult(const MeetAttendeeInfo* list, unsigned count)
{
    APP_LOG(LOG_DEBUG, QStringLiteral("OnGetAttendeeListResult length: %1").arg(count));
    // Cleared before the pointer is tested, so a null list leaves an empty store rather than the
    // previous attendees. With a count of 3 and a null list the log says 3 and the store holds
    // none.
    callbackProcStore()->attendeeList.clear();
    if (list)
        callbackProcStore()->attendeeList.assign(list, list + count);
}

void callbackProc::OnGetUserSavePathResult(int result, const char* reason, const MeetSavePathInfo* info)
{
    logSdkResult(QStringLiteral("OnGetUserSavePathResult"), reason, result);
    // A null info leaves the path of an earlier answer in place, and the operation ends all the
    // same.
    if (info)
        callbackProcStore()->userSavePath = QString::fromUtf8(info->path, int(strnlen(info->path, sizeof(info->path))));
    finish(EngineResultStore::GetUserSavePath, result);
}

void callbackProc::OnSetCAVerifyInfoResult(int result, const char* reason)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnSetCAVerifyInfoResult"), reason, result);
}

void callbackProc::OnSetGlobalGuaranteedIpAddressesResult(int result, const char* reason)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnSetGlobalGuaranteedIpAddressesResult"), reason, result);
}

void callbackProc::OnGetLoginStateResult(int result, const char* reason, const int* state)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnGetLoginStateResult"), reason, result);
    // The state comes by pointer; when it is null the last known state stays.
    if (state)
        callbackProcStore()->loginState = *state;
}

void callbackProc::OnSetAvatarStyleResult(int result, const char* reason)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnSetAvatarStyleResult"), reason, result);
}

void callbackProc::OnLeaveConfResult(int result, const char* reason)
{
    cacheReason(result, reason);
    logSdkResult(QStringLiteral("OnLeaveConfResult"), reason, result);
    finish(EngineResultStore::LeaveConf, result);
}
