/*
 * Wraps the meeting engine's functions and turns results that arrive later into plain codes for
 * the caller. Such calls share one path: expect() registers a wait, the engine function starts the
 * operation, and wait() runs a nested event loop until operationEnded() delivers the code or the
 * limit passes. When the engine refuses at once, forget() drops the wait and the refusal code is
 * used instead. Data such as the attendee list or the save path is then read from
 * EngineResultStore. Parameter blocks are zeroed first, then filled through copyUtf8Field().
 */
#include "platform/bridge/EngineInvoker.h"

#include "MeetSdkAgent.h"
#include "Model/AttendeeParam.h"
#include "Model/BusinessTypes.h"
#include "platform/bridge/callbackProc.h"
#include "platform/bridge/CustomUiBuilder.h"
#include "platform/bridge/EngineResultStore.h"
#include "platform/bridge/EngineSignals.h"
#include "platform/bridge/notifyProc.h"
#include "PrivateFiles.h"
#include "QsLog/Logger.h"
#include "Tools/session/SessionContext.h"
#include "Tools/util/Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>
#include <memory>
#include <vector>

using namespace meetsdkagent;

// Every line of the invoker carries the engine front's own source path.
#define ENGINE_LOG(level, message) appLogWrite((level), "platform/win/engineinvoker", __LINE__, (message))

// Fills a fixed-size field of the engine with UTF-8 text, always terminated, because at most size
// - 1 bytes are copied over a zeroed field. `size` counts bytes, not characters, and must not
// exceed the real field, since all of it is cleared.
void copyUtf8Field(char* destination, const QString& text, int size)
{
    if (size <= 0)
        return;
    std::memset(destination, 0, size_t(size));
    const QByteArray utf8 = text.toUtf8();
    int length = qMin(utf8.size(), size - 1);
    // Never end inside a character: drop the bytes of one that does not fit whole.
    if (length < utf8.size()) {
        // Steps back while the first byte left out is a continuation byte. With size 6 and two
        // three-byte characters, length starts at 5, moves to 4, then to 3, where a new character
        // begins, so one whole character is copied.
        while (length > 0 && (uchar(utf8.at(length)) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(destination, utf8.constData(), size_t(length));
}

namespace {

// strnlen stops at the field's end, so a field filled to its last byte without a terminator is
// still read within bounds.
QString fieldText(const char* text, size_t size) { return QString::fromUtf8(text, int(strnlen(text, size))); }

EngineResultStore* store() { return EngineResultStore::instance(); }

// Fills one attendee entry; the caller must have zeroed it, as only the text fields are written
// here. `extensionSize` limits the extended field in bytes and depends on the call: createConf()
// passes 2048, setAttendeeInfos() passes 32, which leaves room for 31 bytes of text.
void fillEntry(MeetAttendeeEntry& entry, const QString& name, const QString& accountId, const QString& corpId,
               const QString& businessType, int extensionSize)
{
    copyUtf8Field(entry.name, name);
    copyUtf8Field(entry.name2, name);
    copyUtf8Field(entry.name3, name);
    const QString extension = BusinessTypes::extendedField(businessType);
    copyUtf8Field(entry.extendedField, extension, extensionSize);
    copyUtf8Field(entry.accountId, accountId);
    copyUtf8Field(entry.corpId, corpId);
}

} // namespace

EngineInvoker* EngineInvoker::instance()
{
    // Created on first use and never deleted, so no destructor runs at program end while the
    // engine might still report.
    static EngineInvoker* invoker = new EngineInvoker;
    return invoker;
}

EngineInvoker::EngineInvoker()
{
    // The waits live on the GUI thread whoever asks first; results reach them queued.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    // Connected without a fixed type: Qt compares threads at each emission, so an end emitted on
    // another thread is queued to the invoker's thread. That keeps m_waits on one thread and free
    // of locks.
    connect(EngineResultStore::instance(), &EngineResultStore::operationEnded, this, &EngineInvoker::operationEnded);
}

// ---- call discipline ----

void EngineInvoker::checkResult(const QString& name, int code)
{
    // errorMessage() asks the engine for the text of each nonzero code, so logging a failure makes
    // one more engine call.
    ENGINE_LOG(code == 0 ? LOG_DEBUG : LOG_ERROR,
               QStringLiteral("vuSDK调用接口%1返回:%2(%3)").arg(name, errorMessage(code)).arg(code));
}

// Registers interest in the next end of `operation`. Call it before the engine function: an end
// delivered before wait() starts is then kept in the record instead of being lost. The pointer
// stays valid until forget(), wait() or, for a sink, operationEnded() removes the record.
EngineInvoker::PendingWait* EngineInvoker::expect(int operation)
{
    m_waits.push_back(PendingWait{operation, 0, false, false, nullptr});
    return &m_waits.back();
}

void EngineInvoker::forget(PendingWait* wait)
{
    // Matches by address, not by operation, because several waits for the same operation can be
    // registered at once.
    m_waits.remove_if([wait](const PendingWait& w) { return &w == wait; });
}

// Hands an engine result to the wait it belongs to, in order of registration. Waits that already
// have their code are skipped, so with two login waits the first end goes to the older one and the
// second to the newer.
void EngineInvoker::operationEnded(int operation, int code)
{
    // The oldest wait of that operation takes the result; a result nobody waits for (a late one) is dropped.
    for (auto it = m_waits.begin(); it != m_waits.end(); ++it) {
        PendingWait& w = *it;
        // A sink stands for a result its caller already has: it swallows exactly one end and
        // disappears.
        if (w.operation == operation && w.sink) {
            m_waits.erase(it);
            return;
        }
        if (w.operation == operation && !w.ended) {
            w.code = code;
            w.ended = true;
            // No loop yet means wait() has not been entered; it will see `ended` and return
            // without blocking.
            if (w.loop)
                static_cast<QEventLoop*>(w.loop)->quit();
            return;
        }
    }
}

// Blocks the caller but not the GUI, as the nested loop goes on handling events. Other invoker
// calls can therefore start inside it, and an outer wait returns only after the inner ones have
// left their loops, even if its own result came first. The record is used up: `pending` must not
// be touched afterwards.
int EngineInvoker::wait(PendingWait* pending, const QString& name, int limitMs, bool announceTimeout)
{
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("vuSDK调用接口%1开始-->").arg(name));
    if (!pending->ended) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        limit.setTimerType(Qt::PreciseTimer); // a login time-out is a promise to the caller
        connect(&limit, &QTimer::timeout, &loop, [pending, &loop, announceTimeout] {
            // Result and time-out can both be due in the same loop; whichever is handled first
            // sets the code and the other changes nothing.
            if (pending->ended)
                return;
            pending->ended = true;
            pending->code = kWaitTimeout;
            loop.quit();
            // Emitted before wait() returns, so directly connected listeners hear of the time-out
            // before the caller's handler does.
            if (announceTimeout)
                emit EngineSignals::instance()->async_call_end(kWaitTimeout);
        });
        limit.start(limitMs);
        pending->loop = &loop;
        loop.exec();
        pending->loop = nullptr;
    }
    // The code must be read before forget(), which destroys the record.
    const int code = pending->code;
    forget(pending);
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("vuSDK调用接口%1结束(%2)<--").arg(name).arg(code));
    return code;
}

// ---- lifecycle ----

void EngineInvoker::init(const SdkInitParam& param, notifyProc* notify, callbackProc* callback)
{
    // The return code only tells whether the engine took the call; completion shows later as
    // initDone in the store, which login() waits for.
    m_initParam = param;
    auto block = std::make_unique<MeetInitParam>();
    std::memset(block.get(), 0, sizeof(MeetInitParam));
    block->notify = static_cast<MeetAgentNotify*>(notify);
    block->callback = static_cast<MeetAgentCallback*>(callback);
    copyUtf8Field(block->logPath, param.sdkLogPath);
    copyUtf8Field(block->dataPath, param.sdkDataPath);
    copyUtf8Field(block->appKey, param.appKey);
    checkResult(QStringLiteral("meetsdkagent::Init"), Init(block.get()));
}

void EngineInvoker::exit() { checkResult(QStringLiteral("meetsdkagent::Exit"), Exit()); }

// Waits for the engine's initialisation if needed, then logs in and passes the final code to
// `done`, which may be empty. The first wait has its own limit of m_waitLimitMs, so the whole call
// can take longer than `timeoutMs`.
void EngineInvoker::login(const SdkLoginParam& param, ResultHandler done, int timeoutMs)
{
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("EngineInvoker::login in"));
    if (!store()->initDone) {
        PendingWait* initWait = expect(EngineResultStore::Init);
        // The flag is read again once the wait is registered. If it was set in between, no wait is
        // needed; if not, the end still to come will find the record.
        if (store()->initDone)
            forget(initWait);
        else
            wait(initWait, QStringLiteral("login-wait-init"), m_waitLimitMs);
    }

    auto block = std::make_unique<MeetLoginParam>();
    std::memset(block.get(), 0, sizeof(MeetLoginParam));
    block->loginType = 1;
    copyUtf8Field(block->corpId, param.corpId);
    copyUtf8Field(block->userId, param.userId);
    copyUtf8Field(block->userName, param.username);
    copyUtf8Field(block->userSig, param.userSig);
    copyUtf8Field(block->nonce, param.nonce);
    // Going through 32 unsigned bits keeps a value with the top bit set from being sign-extended:
    // -1 would be sent as 4294967295.
    block->sigExpireTime = quint64(quint32(param.sigExpireTime));
    copyUtf8Field(block->reserved3, param.reserved1);
    copyUtf8Field(block->account, param.account);
    copyUtf8Field(block->reserved4, param.reserved2);

    PendingWait* pending = expect(EngineResultStore::Login);
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("meetsdkagent::Login begin"));
    const int code = Login(block.get());
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("meetsdkagent::Login end"));
    checkResult(QStringLiteral("meetsdkagent::Login"), code);
    if (code != 0) {
        forget(pending);
        if (done)
            done(code);
        return;
    }
    // A positive timeoutMs is both the limit and the request to announce a time-out: 15000 waits
    // 15 seconds and then emits async_call_end. Zero or less waits m_waitLimitMs and stays quiet.
    const int result = wait(pending, QStringLiteral("meetsdkagent::Login"), timeoutMs > 0 ? timeoutMs : m_waitLimitMs,
                            timeoutMs > 0);
    if (done)
        done(result);
}

// Registers no wait, so `done` runs before this returns, with the code of the call itself.
void EngineInvoker::logout(ResultHandler done)
{
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("EngineInvoker::logout in"));
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("meetsdkagent::logout begin"));
    const int code = Logout();
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("meetsdkagent::logout end"));
    checkResult(QStringLiteral("meetsdkagent::Logout"), code);
    // The caller learns whether the engine took the logout.
    if (done)
        done(code);
}

int EngineInvoker::getLoginState()
{
    // The return value is only the call's status; the state is read from the store. A failed call
    // resets it to 0, so an old state is not reported as current.
    if (GetLoginState() != 0)
        store()->loginState = 0;
    return store()->loginState;
}

int EngineInvoker::getUserState()
{
    if (GetUserState() != 0)
        store()->userState = 0;
    return store()->userState;
}

// ---- meetings ----

void EngineInvoker::enableMedia(const EngineConfParam& param)
{
    // Both switches are sent every time, on or off, so a choice made for an earlier meeting does
    // not carry over.
    checkResult(QStringLiteral("meetsdkagent::EnableFeature"), EnableFeature(MEET_FEATURE_MIC_SWITCH, param.microphoneOn));
    checkResult(QStringLiteral("meetsdkagent::EnableFeature"), EnableFeature(MEET_FEATURE_CAM_SWITCH, param.cameraOn));
}

// Joins by number, or by number and random code when `random` is set. Both branches register their
// wait before the engine call and then share the same handling of refusal and result. `done` is
// called without a check, so it must be set.
void EngineInvoker::joinConf(const EngineConfParam& param, ResultHandler done)
{
    enableMedia(param);
    QString name;
    int code = 0;
    PendingWait* pending = nullptr;
    if (param.random.isEmpty()) {
        name = QStringLiteral("meetsdkagent::JoinConfById");
        auto block = std::make_unique<MeetJoinByIdParam>();
        std::memset(block.get(), 0, sizeof(MeetJoinByIdParam));
        copyUtf8Field(block->confId, param.conferenceId);
        copyUtf8Field(block->password, param.password);
        copyUtf8Field(block->displayName, param.displayName);
        // Inverted for the engine: joinSwitchOne true is sent as 0, false as 1. The random branch
        // does the same.
        block->switchOne = param.joinSwitchOne ? 0 : 1;
        block->switchTwo = param.joinSwitchTwo ? 1 : 0;
        pending = expect(EngineResultStore::JoinConfById);
        code = JoinConfById(block.get());
    } else {
        // A random code goes without the password.
        name = QStringLiteral("meetsdkagent::JoinConfByRandom");
        auto block = std::make_unique<MeetJoinByRandomParam>();
        std::memset(block.get(), 0, sizeof(MeetJoinByRandomParam));
        copyUtf8Field(block->confId, param.conferenceId);
        copyUtf8Field(block->displayName, param.displayName);
        copyUtf8Field(block->random, param.random);
        copyUtf8Field(block->extra, param.joinExtra);
        block->switchOne = param.joinSwitchOne ? 0 : 1;
        pending = expect(EngineResultStore::JoinConfByRandom);
        code = JoinConfByRandom(block.get());
    }
    checkResult(name, code);
    if (code != 0) {
        forget(pending);
        done(code);
        return;
    }
    done(wait(pending, name, m_waitLimitMs));
}

// Creates a meeting and passes the result code and conference number to `done`, which must be set.
// The result may come by two routes: already in the store when CreateConf returns, or later
// through the usual wait.
void EngineInvoker::createConf(const EngineConfParam& param, CreateHandler done)
{
    auto block = std::make_unique<MeetCreateConfParam>();
    std::memset(block.get(), 0, sizeof(MeetCreateConfParam));
    copyUtf8Field(block->subject, param.subject);
    block->mediaType = 1;
    block->callInRestriction = param.callInRestriction;
    if (!param.vmrId.isEmpty()) {
        // A personal meeting room takes the user's own settings; the record's password does not count.
        const SessionUser user = SessionContext::current()->sessionUser();
        copyUtf8Field(block->vmrId, param.vmrId);
        // Without a session user the caller's callInRestriction stays in force and the password
        // field stays empty.
        if (user.exists) {
            copyUtf8Field(block->password, user.roomGuestPassword);
            block->callInRestriction = user.roomCallInRestriction;
            block->waitingRoom = user.roomWaitingRoom ? 1 : 0;
        }
    } else if (!param.password.isEmpty()) {
        block->hasPassword = 1;
        copyUtf8Field(block->password, param.password);
    }
    block->autoRecord = param.autoRecord ? 1 : 0;
    block->cloudRecord = param.cloudRecordAllowed ? 1 : 0;

    enableMedia(param);

    std::vector<MeetAttendeeEntry> entries(size_t(param.attendees.size()));
    for (int i = 0; i < param.attendees.size(); ++i) {
        const EngineAttendeeParam& a = param.attendees.at(i);
        // The engine receives the entries as one contiguous array, so each is cleared before
        // filling; fields fillEntry() does not write go out as zero.
        std::memset(&entries[size_t(i)], 0, sizeof(MeetAttendeeEntry));
        fillEntry(entries[size_t(i)], a.name, a.accountId, a.corpId, a.businessType, 2048);
    }

    PendingWait* pending = expect(EngineResultStore::CreateConf);
    const int code = CreateConf(block.get(), entries.empty() ? nullptr : entries.data(), unsigned(entries.size()));
    if (store()->createDone) {
        // The engine reported the result during the call; its end is still queued and must not end a
        // later create's wait.
        pending->ended = true;
        pending->sink = true;
        const int result = store()->createResult;
        // The flag is cleared before `done` runs, so a create started from the handler does not
        // mistake this result for its own.
        store()->createDone = false;
        store()->createResult = 0;
        done(result, store()->createdConfId);
        return;
    }
    store()->createDone = false;
    store()->createResult = 0;
    checkResult(QStringLiteral("meetsdkagent::CreateConf"), code);
    if (code != 0) {
        forget(pending);
        done(code, store()->createdConfId);
    } else {
        const int result = wait(pending, QStringLiteral("meetsdkagent::CreateConf"), m_waitLimitMs);
        // The result awaited here may have set the flag too; left set, it would make the next
        // create take the early branch with an old result.
        store()->createDone = false;
        store()->createResult = 0;
        done(result, store()->createdConfId);
    }
    // Cleared only after `done` has had the number, so that a later create that fails does not
    // report this one.
    store()->createdConfId.clear();
}

void EngineInvoker::leaveConf(ResultHandler done)
{
    PendingWait* pending = expect(EngineResultStore::LeaveConf);
    const int code = LeaveConf();
    checkResult(QStringLiteral("meetsdkagent::LeaveConf"), code);
    if (code != 0) {
        forget(pending);
        done(code);
        return;
    }
    done(wait(pending, QStringLiteral("meetsdkagent::leaveConf"), m_waitLimitMs));
}

void EngineInvoker::config() { config(SessionContext::current()->canSubtitleRecord()); }

// Builds the engine window's tool bar from the session's rights and sends it as JSON. A right the
// user lacks keeps its button in the list as "never". For "invite" and "share" the click goes to
// the client instead of the engine.
void EngineInvoker::config(bool subtitleAllowed)
{
    const SessionContext* session = SessionContext::current();
    CustomUiBuilder builder;
    builder.name = tr("Tessaly");
    builder.useExternalConfInfoWnd = true;
    builder.addButton(QStringLiteral("vote"), true, false);
    builder.addButton(QStringLiteral("conf_control_assistant"), true, false);
    builder.addButton(QStringLiteral("invite"), true, true);
    builder.addButton(QStringLiteral("feedback"), false, false);
    builder.addButton(QStringLiteral("subtitle"), subtitleAllowed, false);
    builder.addButton(QStringLiteral("share"), session->canScreenShare(), true);
    builder.addButton(QStringLiteral("lock_Share"), session->canScreenShare(), false);
    const QString json = builder.toJson();
    ENGINE_LOG(LOG_INFO, QStringLiteral("自定义ui:%1").arg(json));

    // The JSON has to stay below 16384 bytes; copyUtf8Field() would cut longer text in the middle
    // of its structure.
    std::vector<char> buffer(16384);
    copyUtf8Field(buffer.data(), json, int(buffer.size()));
    checkResult(QStringLiteral("meetsdkagent::Config"), Config(buffer.data()));
    checkResult(QStringLiteral("meetsdkagent::EnableFeature"), EnableFeature(12, true));
    EnableFeature(9, true);
    GetUserState();
}

// Needs no wait: the records are read from the store as soon as the engine call returns. An empty
// list can mean a failed call as well as no attendees; only the log tells them apart.
QList<AttendeeParam> EngineInvoker::getAttendeeList()
{
    const int code = GetAttendeeList();
    checkResult(QStringLiteral("meetsdkagent::GetAttendeeList"), code);
    QList<AttendeeParam> list;
    if (code != 0)
        return list;
    ENGINE_LOG(LOG_INFO, QStringLiteral("获取的参会人列表清单===>开始"));
    for (const MeetAttendeeInfo& record : store()->attendeeList) {
        AttendeeParam attendee;
        attendee.name = fieldText(record.name, sizeof(record.name));
        attendee.accountId = fieldText(record.accountId, sizeof(record.accountId));
        attendee.email = fieldText(record.email, sizeof(record.email));
        attendee.corpId = fieldText(record.corpId, sizeof(record.corpId));
        attendee.engineFlag1 = record.flag1 != 0;
        attendee.engineFlag2 = record.flag2 != 0;
        // Engine roles 1 and 3 both become 1, everything else 0; a record with role 2 thus gets 0.
        attendee.role = (record.role == 1 || record.role == 3) ? 1 : 0;
        list.append(attendee);
        ENGINE_LOG(LOG_INFO, attendee.toString());
    }
    ENGINE_LOG(LOG_INFO, QStringLiteral("获取的参会人列表清单<===结束"));
    return list;
}

// Sends attendees in batches of up to 200, each finished before the next starts: 450 go out as
// 200, 200 and 50. A batch refused at once, or lack of memory, stops the loop; a failure reported
// later lets the remaining batches go on. Either way the return is false. An empty list returns
// true without calling the engine.
bool EngineInvoker::setAttendeeInfos(const QList<AttendeeParam>& attendees)
{
    const int batchSize = 200;
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("Begin setAttendeeInfos, total=%1").arg(attendees.size()));
    QString errorText;
    int sent = 0;
    int code = 0;
    bool accepted = true;
    while (sent < attendees.size()) {
        const int count = qMin(batchSize, attendees.size() - sent);
        std::vector<MeetAttendeeEntry> entries;
        try {
            entries.resize(size_t(count));
        } catch (const std::bad_alloc&) {
            accepted = false;
            break;
        }
        for (int i = 0; i < count; ++i) {
            const AttendeeParam& a = attendees.at(sent + i);
            std::memset(&entries[size_t(i)], 0, sizeof(MeetAttendeeEntry));
            fillEntry(entries[size_t(i)], a.name, a.accountId, a.corpId, a.type, 32);
        }
        PendingWait* pending = expect(EngineResultStore::AddAttendee);
        code = AddAttendee(entries.data(), unsigned(count));
        checkResult(QStringLiteral("meetsdkagent::AddAttendee"), code);
        if (code != 0) {
            forget(pending);
            errorText = errorMessage(code);
            accepted = false;
            break;
        }
        const int result = wait(pending, QStringLiteral("meetsdkagent::AddAttendee"), m_waitLimitMs);
        if (result != 0) {
            accepted = false;
            // Only the first late failure is kept, so the user sees one toast after the loop, not
            // one per batch.
            if (errorText.isEmpty())
                errorText = errorMessage(result);
        }
        // Counted even after a late failure. A batch refused at once is not counted: if the second
        // of 450 is refused, the log shows remain=250.
        sent += count;
    }
    if (!errorText.isEmpty())
        showToast(errorText, 5);
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("End setAttendeeInfos, ret=%1, remain=%2").arg(code).arg(attendees.size() - sent));
    return accepted;
}

// ---- settings, queries and texts ----

QString EngineInvoker::errorMessage(int code)
{
    if (code == 0)
        return QStringLiteral("操作成功");
    std::vector<char> buffer(512, 0);
    if (GetErrorMessage(code, buffer.data()) == 0) {
        if (code == 10011)
            return tr("登录信息过期，请尝试重新登录（HY-10011）");
        QString text = fieldText(buffer.data(), buffer.size());
        if (text.isEmpty())
            text = Utils::errorText(code);
        if (text.isEmpty())
            text = EngineResultStore::instance()->cachedReasonText(code);
        if (!text.isEmpty())
            return QStringLiteral("%1（HY%2）").arg(text).arg(code);
    }
    return tr("服务暂时开小差了，工程师正在全力修复！请联系客服（HY%1）").arg(code);
}

bool EngineInvoker::isSilentResult(int code)
{
    return code == 1 || code == 2 || code == 111080001 || code == 412100043 || code == 430200002;
}

void EngineInvoker::setLanguage(const QString& code)
{
    // An exact, case-sensitive match: "US" selects 1, while "us", an empty string or another code
    // selects 0.
    checkResult(QStringLiteral("meetsdkagent::SetLanguage"), SetLanguage(code == QLatin1String("US") ? 1 : 0));
}

void EngineInvoker::setServerAddress(const QString& address, quint16 port)
{
    MeetServerAddress block{};
    copyUtf8Field(block.address, address);
    block.port = port;
    checkResult(QStringLiteral("meetsdkagent::SetServerAddress"), SetServerAddress(&block));
}

void EngineInvoker::setGuaranteedIpAddresses(const QString& addresses)
{
    // The UTF-8 bytes are a temporary that lives only until the call returns, so the pointer is
    // good for the call alone.
    SetGuaranteedIpAddresses(addresses.toUtf8().constData());
}

void EngineInvoker::setGlobalGuaranteedIpAddresses(const QString& domain, const QString& addresses)
{
    std::unique_ptr<MeetGuaranteedIpEntry> entry(new (std::nothrow) MeetGuaranteedIpEntry);
    // Out of memory ends the call quietly, with nothing sent and nothing logged.
    if (!entry)
        return;
    std::memset(entry.get(), 0, sizeof(MeetGuaranteedIpEntry));
    copyUtf8Field(entry->domain, domain);
    copyUtf8Field(entry->addresses, addresses);
    MeetGlobalGuaranteedIps block{};
    block.count = 1;
    // The block only points at the entry, which must therefore outlive the engine call; it is
    // released right after.
    block.entries = entry.get();
    const int code = SetGlobalGuaranteedIpAddresses(&block);
    entry.reset();
    checkResult(QStringLiteral("meetsdkagent::SetGlobalGuaranteedIpAddresses"), code);
}

void EngineInvoker::setLogPath(const QString& folder)
{
    PrivateFiles::makeFolder(folder); // user-only, whichever part makes it first
    MeetLogPath block{};
    copyUtf8Field(block.path, folder);
    SetLogPath(&block);
}

void EngineInvoker::setWaterMark(const QString& text)
{
    MeetWaterMarkParam block{};
    copyUtf8Field(block.text, text);
    checkResult(QStringLiteral("meetsdkagent::SetWaterMark"), SetWaterMark(&block));
}

void EngineInvoker::setMeetMemberHeaderIcon()
{
    auto block = std::make_unique<MeetAvatarStyle>();
    std::memset(block.get(), 0, sizeof(MeetAvatarStyle));
    copyUtf8Field(block->backgroundColor, QStringLiteral("#ffE5F4FE"));
    copyUtf8Field(block->foregroundColor, QStringLiteral("#ff0894F7"));
    // Icon paths start from the program's folder, so they do not depend on the directory it was
    // started in.
    const QString dir = QCoreApplication::applicationDirPath();
    copyUtf8Field(block->phoneIcon, dir + QStringLiteral("/meeting/phone.svg"));
    copyUtf8Field(block->roomDeviceIcon, dir + QStringLiteral("/meeting/maxHub.svg"));
    block->enabled = 1;
    block->reserved = 0;
    checkResult(QStringLiteral("meetsdkagent::setMeetMemberHeaderIcon"), SetAvatarStyle(block.get()));
}

void EngineInvoker::setTransparentWnd(const QList<quintptr>& windows)
{
    std::vector<WindowHandle> handles(windows.begin(), windows.end());
    // Without windows the engine gets a null pointer and a count of 0.
    checkResult(QStringLiteral("meetsdkagent::SetTransparentWnd"),
                SetTransparentWnd(handles.empty() ? nullptr : handles.data(), unsigned(handles.size())));
}

void EngineInvoker::showToast(const QString& text, int seconds)
{
    MeetToastParam block{};
    copyUtf8Field(block.text, text);
    block.seconds = seconds;
    ShowToast(&block);
}

QString EngineInvoker::defaultUserSavePath()
{
    // Each call makes sure the folder exists; the returned path ends with a slash, so a file name
    // can be appended directly.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/localRecordFiles/");
    PrivateFiles::makeFolder(folder);
    return folder;
}

// Asks the engine for the recording folder and returns what the store then holds. After a refusal
// or a time-out that is the value stored before, possibly empty, so callers must handle an empty
// path.
QString EngineInvoker::getUserSavePath()
{
    PendingWait* pending = expect(EngineResultStore::GetUserSavePath);
    const int code = GetUserSavePath(0);
    checkResult(QStringLiteral("meetsdkagent::GetUserSavePath"), code);
    if (code != 0) {
        forget(pending);
        return store()->userSavePath;
    }
    wait(pending, QStringLiteral("meetsdkagent::GetUserSavePath"), m_waitLimitMs);
    const QString folder = store()->userSavePath;
    ENGINE_LOG(LOG_DEBUG, QStringLiteral("vuGetUserSavePath返回:%1").arg(folder));
    // QDir("") stands for the current directory, so an empty path is ruled out before the folder
    // check.
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
    return folder;
}

void EngineInvoker::setLocalRecordPath(const QString& folder)
{
    checkResult(QStringLiteral("meetsdkagent::setLocalRecordPath"), SetUserSavePath(0, folder.toUtf8().constData()));
}
