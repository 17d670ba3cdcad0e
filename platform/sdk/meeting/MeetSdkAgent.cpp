/*
 * Plays a meeting agent inside the client's process, with outcomes that scripts can set in
 * advance. A typical agent call opens a CallScope, records its arguments, takes the next script
 * queued under its name and schedules its result, which the scope queues when the call returns.
 * One detached thread runs the queue in order of due time and reaches the client through the
 * pointers Init stored. Shared state sits in one Engine behind its mutex, which is released before
 * client code runs. The meetsdkcontrol functions set that state, read the recorded calls and wait
 * for the queue to drain.
 */
#include "MeetSdkAgentControl.h"
#include "MeetSdkEngine.h"
#include "MeetSdkMeetings.h"
#include "MeetSdkWindow.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <thread>

using namespace meetsdkagent;
using meetsdkcontrol::RecordedCall;
using meetsdkcontrol::Script;

namespace {

using Clock = std::chrono::steady_clock;

// When the list holds this many, record drops the oldest 10000 at once, so the costly shift of the
// vector happens once per 10000 calls and not on each one.
constexpr size_t kMaxRecordedCalls = 20000;

// A queued task. seq breaks ties between equal due times, so that tasks due at the same moment run
// in the order they were queued.
struct Timed
{
    Clock::time_point due;
    unsigned long long seq = 0;
    std::function<void()> task;
};

// The delay stays relative here; it is turned into a due time when the scope queues the task, so
// it counts from the return of the call.
struct Staged
{
    int delayMs = 0;
    std::function<void()> task;
};

// Tasks a running agent call has scheduled; they are queued when the call returns, so that no result
// reaches the client before the call that caused it has returned.
thread_local std::vector<Staged>* t_stage = nullptr;

// The mutex guards the queue and all the state below it, which client threads and the agent's
// thread share. It is not recursive: code that holds it must not call enqueue, onThread, record or
// takeScript.
struct Engine
{
    std::mutex mutex;
    // Signalled when a task is queued and when one has finished. Both loop and waitIdle wait on
    // it, hence notify_all throughout.
    std::condition_variable changed;
    std::vector<Timed> queue; // ordered by (due, seq)
    unsigned long long seq = 0;
    // True while a task runs with the lock released. The task has left the queue by then, so an
    // empty queue alone does not mean that the agent is idle.
    bool busy = false;
    bool started = false;
    std::thread::id threadId;

    MeetAgentCallback* callback = nullptr;
    MeetAgentNotify* notify = nullptr;

    std::map<std::string, std::deque<Script>> scripts;
    std::vector<RecordedCall> calls;
    int userState = 0;
    int loginState = 0;
    std::vector<MeetAttendeeInfo> attendees;
    std::string savePath;
    // An entry without a text makes GetErrorMessage treat the code as unknown, even if errorTable
    // has it; a code with no entry here falls back to that table.
    std::map<int, std::optional<std::string>> errorTexts;
    bool english = false;
    bool window = true;
    std::string confId;
    std::string subject;
    std::string watermark;
    std::mt19937 random{std::random_device{}()};

    // Queues a task directly, past any stage of the calling thread. The first task queued also
    // starts the thread.
    void enqueue(Clock::time_point due, std::function<void()> task)
    {
        std::lock_guard<std::mutex> lock(mutex);
        startLocked();
        Timed timed{due, ++seq, std::move(task)};
        // upper_bound puts the new task behind those with the same due time, because its seq is
        // the highest so far.
        auto at = std::upper_bound(queue.begin(), queue.end(), timed, [](const Timed& a, const Timed& b) {
            return a.due < b.due || (a.due == b.due && a.seq < b.seq);
        });
        queue.insert(at, std::move(timed));
        changed.notify_all();
    }

    // The caller must hold the mutex; otherwise two first calls could each start a thread.
    void startLocked()
    {
        if (started)
            return;
        started = true;
        // The thread lives as long as the process, like the real agent's.
        std::thread([this] { loop(); }).detach();
    }

    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        threadId = std::this_thread::get_id();
        changed.notify_all();
        for (;;) {
            if (queue.empty()) {
                changed.wait(lock);
                continue;
            }
            // Checked again after every wake, since a task queued in the meantime may now be in
            // front with an earlier due time.
            if (queue.front().due > Clock::now()) {
                changed.wait_until(lock, queue.front().due);
                continue;
            }
            // The task is moved out and its entry removed before the lock is released, as other
            // threads may insert into the vector while the task runs.
            std::function<void()> task = std::move(queue.front().task);
            queue.erase(queue.begin());
            busy = true;
            lock.unlock(); // never call out with the lock held
            task();
            lock.lock();
            busy = false;
            changed.notify_all();
        }
    }

    // Tells whether the caller is the agent's thread. False until that thread has been started and
    // has stored its id.
    bool onThread()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return started && threadId == std::this_thread::get_id();
    }
};

Engine& engine()
{
    static Engine* e = new Engine; // kept to the end of the process: the agent's thread uses it
    return *e;
}

// Runs `task` on the agent's thread and returns when it has run; inline when already there.
void runInline(const std::function<void()>& task)
{
    // The caller must not hold the engine's mutex: the agent's thread needs it to fetch the task,
    // and the wait below would never end.
    Engine& e = engine();
    if (e.onThread()) {
        task();
        return;
    }
    // Shared because std::function needs a copyable task, which a promise is not, and because the
    // promise has to outlive set_value even if the waiting thread has already gone on.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Queued directly and not through post: inside a CallScope a posted task would be held back
    // until the call returns, while the call waits here for it. The earliest possible due time
    // puts it before every timed task; a task already running finishes first.
    e.enqueue(Clock::time_point::min(), [task, done] {
        task();
        done->set_value();
    });
    finished.wait();
}

// Scope of one agent call: what it schedules is queued when it returns.
class CallScope
{
public:
    // The previous stage is remembered because a client may make an agent call from a result
    // delivered inline during another call on the same thread.
    CallScope() : m_previous(t_stage) { t_stage = &m_staged; }
    ~CallScope()
    {
        // Restored before posting. With m_staged still current, post would append to the vector
        // this loop walks; now the tasks go to the outer call's stage if there is one, else to the
        // queue.
        t_stage = m_previous;
        for (Staged& s : m_staged)
            meetsdkengine::post(s.delayMs, std::move(s.task));
    }

private:
    std::vector<Staged> m_staged;
    std::vector<Staged>* m_previous;
};

// The pointer is read under the lock but used after it is released, because the client may call
// the agent again from its callback and those calls take the same mutex. Without a stored callback
// the result is dropped.
void withCallback(const std::function<void(MeetAgentCallback*)>& fn)
{
    MeetAgentCallback* cb = nullptr;
    {
        std::lock_guard<std::mutex> lock(engine().mutex);
        cb = engine().callback;
    }
    if (cb)
        fn(cb);
}

// Works like withCallback, for the notification object.
void withNotify(const std::function<void(MeetAgentNotify*)>& fn)
{
    MeetAgentNotify* nt = nullptr;
    {
        std::lock_guard<std::mutex> lock(engine().mutex);
        nt = engine().notify;
    }
    if (nt)
        fn(nt);
}

// Copies the raw bytes of count objects. Pointers inside a block are copied as addresses only, so
// callers record the arrays they point at as blocks of their own. A null block or a count of 0
// gives an empty vector.
template <typename T>
std::vector<char> bytesOf(const T* block, size_t count = 1)
{
    if (!block || count == 0)
        return {};
    const char* p = reinterpret_cast<const char*>(block);
    return std::vector<char>(p, p + sizeof(T) * count);
}

void record(const char* function, std::vector<std::vector<char>> blocks = {}, std::vector<long long> values = {},
            std::string text = {})
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    // A running program calls for as long as it runs: keep the newest calls only.
    if (e.calls.size() >= kMaxRecordedCalls)
        e.calls.erase(e.calls.begin(), e.calls.begin() + kMaxRecordedCalls / 2);
    e.calls.push_back(RecordedCall{function, std::move(blocks), std::move(values), std::move(text)});
}

// Scripts of one function are used in the order they were added, one per call; once they run out,
// the defaults apply again.
std::optional<Script> takeScript(const std::string& function)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    auto it = e.scripts.find(function);
    if (it == e.scripts.end() || it->second.empty())
        return std::nullopt;
    Script s = it->second.front();
    it->second.pop_front();
    return s;
}

using Report = std::function<void(int code, const std::string& reason, const std::string& text)>;

// The common course of an asynchronous operation: the script of this call, or the default result code.
int operation(const std::string& function, int defaultResult, Report report)
{
    const std::optional<Script> scripted = takeScript(function);
    Script s;
    // The default counts only when no script is waiting. A script replaces the whole course, so
    // its own resultCode applies even where the arguments would have led to a default failure.
    s.resultCode = defaultResult;
    if (scripted)
        s = *scripted;
    // A non-zero return code refuses the call at once, and report never runs. With noResult the
    // call is accepted but its result never comes.
    if (s.returnCode != 0)
        return s.returnCode;
    if (s.noResult)
        return 0;
    auto task = [report, s] { report(s.resultCode, s.reason, s.text); };
    // Either way report runs on the agent's thread. During the call it runs before the function
    // returns; otherwise it is staged by the CallScope which the calling function has to have
    // open.
    if (s.resultDuringCall)
        runInline(task);
    else
        meetsdkengine::post(s.delayMs, task);
    return 0;
}

// The return code of a call without result: its script's, else 0.
int plainCall(const std::string& function)
{
    // Of a script only returnCode matters here; a delay, reason or text set in it has no effect.
    const std::optional<Script> scripted = takeScript(function);
    return scripted ? scripted->returnCode : 0;
}

// Reads a fixed-size character array that may be filled to the last byte without a terminator;
// strnlen stops at size in that case.
std::string field(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

// Clears the whole array and copies at most N - 1 bytes, so the result is terminated: "12345" put
// into char[4] becomes "123". The cut is made by bytes, not by characters.
template <size_t N>
void put(char (&dest)[N], const std::string& text)
{
    std::memset(dest, 0, N);
    std::memcpy(dest, text.data(), std::min(text.size(), N - 1));
}

const std::map<int, std::pair<std::string, std::string>>& errorTable()
{
    // The client's own table of engine codes: one list for both.
    static const std::map<int, std::pair<std::string, std::string>> table = [] {
        std::map<int, std::pair<std::string, std::string>> t;
        QFile file(QStringLiteral(":/meetsdk/error.json"));
        // The table is built once, on first use, so an empty result from a failed open is kept for
        // the rest of the process.
        if (!file.open(QIODevice::ReadOnly))
            return t;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString entry = it.value().toString();
            // Split at the first colon: "a:b:c" gives "a" as the English text and "b:c" as the
            // other. Entries without a colon or with a key that is not a number are left out.
            const int colon = entry.indexOf(QLatin1Char(':'));
            bool ok = false;
            const int code = it.key().toInt(&ok);
            if (ok && colon >= 0)
                t[code] = {entry.left(colon).toStdString(), entry.mid(colon + 1).toStdString()};
        }
        return t;
    }();
    return table;
}

// The engine's result for a join without the meeting's password (or with a wrong one).
constexpr int kPasswordRequired = 20001;

// Accepts ASCII digits only, and an empty text does not pass.
bool allDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The meeting has been entered: the engine's entry notifications, then its window.
void enterMeeting(const std::string& confId, const std::string& subject, bool created)
{
    Engine& e = engine();
    bool window = false;
    std::string watermark;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        // The state is set before the first notification, so a client that asks for its user state
        // from inside one already gets 1. Window and watermark are copied because they are used
        // after the lock is released.
        e.userState = 1;
        e.confId = confId;
        e.subject = subject;
        window = e.window;
        watermark = e.watermark;
    }
    // The engine's order: entering, running, the meeting's details, entered, the create's end, the list.
    MeetEntryInfo entry{};
    // The first entry notification carries no meeting number; the same struct is sent again below
    // with kind 2 and the number filled in.
    entry.kind = 1;
    withNotify([&](MeetAgentNotify* n) { n->OnMeetingEntryNotify(&entry); });
    MeetStateInfo state{};
    state.state = 1;
    withNotify([&](MeetAgentNotify* n) { n->OnConfState(&state); });
    auto info = std::make_unique<MeetMeetingInfo>();
    std::memset(info.get(), 0, sizeof(MeetMeetingInfo));
    put(info->confId, confId);
    put(info->subject, subject);
    put(info->secondId, confId);
    // The start time is the moment of entry, in seconds since the epoch.
    info->startTime = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    info->role = 1;
    withNotify([&](MeetAgentNotify* n) { n->OnMeetingInfoChanged(info.get()); });
    entry.kind = 2;
    put(entry.confId, confId);
    withNotify([&](MeetAgentNotify* n) { n->OnMeetingEntryNotify(&entry); });
    // Only CreateConf passes created as true; both kinds of join skip this notification.
    if (created)
        withNotify([&](MeetAgentNotify* n) { n->OnCreateConfFinishedNotify(0, 0, ""); });
    auto element = std::make_unique<MeetConfListElement>();
    std::memset(element.get(), 0, sizeof(MeetConfListElement));
    put(element->confId, confId);
    element->confState = 1;
    // The list has a single element, the meeting just entered, and lives only for the duration of
    // the notification.
    withNotify([&](MeetAgentNotify* n) { n->OnConfList(0, element.get(), 1); });
    if (window)
        MeetSdkWindow::open(QString::fromStdString(subject), QString::fromStdString(confId), QString::fromStdString(watermark));
}

} // namespace

namespace meetsdkengine {

// Inside an agent call the task goes to that call's stage, otherwise straight to the queue. Stages
// belong to one thread, so a task that runs from the queue posts directly. A negative delay counts
// as 0.
void post(int delayMs, std::function<void()> task)
{
    if (t_stage) {
        t_stage->push_back(Staged{delayMs, std::move(task)});
        return;
    }
    engine().enqueue(Clock::now() + std::chrono::milliseconds(std::max(0, delayMs)), std::move(task));
}

// The receiver is looked up when the task runs, not when it is posted, so a notify object stored
// in between is the one that gets it.
void raise(std::function<void(MeetAgentNotify*)> notification)
{
    post(0, [notification] { withNotify(notification); });
}

void endMeeting(int reason)
{
    post(0, [reason] {
        {
            std::lock_guard<std::mutex> lock(engine().mutex);
            // Tested when the task runs, so that of two ends queued for one meeting only the first
            // notifies the client. Leaving without being in a meeting also stops here.
            if (engine().userState != 1)
                return;
            engine().userState = 0;
            engine().confId.clear();
        }
        MeetConfEndedInfo ended{};
        ended.reason = reason;
        withNotify([&](MeetAgentNotify* n) { n->OnConfEndedNotify(&ended); });
        MeetSdkWindow::close();
    });
}

} // namespace meetsdkengine

namespace meetsdkagent {

// Uses two scripts: "Init" supplies the return code and "OnInitResult" the later result. Like the
// other calls that refuse null, it records the call before returning 2.
int Init(const MeetInitParam* param)
{
    CallScope scope;
    record("Init", {bytesOf(param)});
    if (!param)
        return 2;
    // Tests of whole processes read the initialisation record from the file named here.
    const QByteArray recordFile = qgetenv("MEETSDK_INIT_RECORD");
    if (!recordFile.isEmpty()) {
        QFile out(QString::fromLocal8Bit(recordFile));
        // Opened for appending and written as one compact JSON object per line, so several
        // initialisations add up in one file.
        if (out.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QJsonObject init;
            init.insert(QStringLiteral("appKey"), QString::fromUtf8(param->appKey));
            init.insert(QStringLiteral("logPath"), QString::fromUtf8(param->logPath));
            init.insert(QStringLiteral("dataPath"), QString::fromUtf8(param->dataPath));
            out.write(QJsonDocument(init).toJson(QJsonDocument::Compact) + '\n');
        }
    }
    // A refusal returns before the pointers are stored, so an earlier callback and notify object
    // stay in use.
    const int code = plainCall("Init");
    if (code != 0)
        return code;
    {
        // Stored before the result is scheduled, since the result itself is delivered through this
        // callback. Only the pointers are kept: the client's objects must stay alive while tasks
        // can still reach them.
        std::lock_guard<std::mutex> lock(engine().mutex);
        engine().notify = static_cast<MeetAgentNotify*>(param->notify);
        engine().callback = static_cast<MeetAgentCallback*>(param->callback);
    }
    // The result's course comes from a script under "OnInitResult" when one is set.
    return operation("OnInitResult", 0, [](int result, const std::string& reason, const std::string&) {
        withCallback([&](MeetAgentCallback* cb) { cb->OnInitResult(result, reason.c_str(), nullptr); });
    });
}

int Exit()
{
    CallScope scope;
    record("Exit");
    // Only the result is reported. The thread, the queue and the stored pointers remain, so later
    // calls are still answered.
    return operation("Exit", 0, [](int result, const std::string& reason, const std::string&) {
        withCallback([&](MeetAgentCallback* cb) { cb->OnExitResult(result, reason.c_str()); });
    });
}

int Login(const MeetLoginParam* param)
{
    CallScope scope;
    record("Login", {bytesOf(param)});
    if (!param)
        return 2;
    // A login without a user signature is refused by the service: the login has expired.
    const bool signed_ = param->userSig[0] != 0;
    // The missing signature yields result 10 in the callback while the call itself returns 0. A
    // queued script overrides this default in both directions.
    return operation("Login", signed_ ? 0 : 10, [](int result, const std::string& reason, const std::string&) {
        {
            // Updated before the callback, so GetLoginState called from OnLoginResult gives the
            // new value. A failed login sets the state to 0 even if it was 2 before.
            std::lock_guard<std::mutex> lock(engine().mutex);
            engine().loginState = result == 0 ? 2 : 0;
        }
        withCallback([&](MeetAgentCallback* cb) { cb->OnLoginResult(result, reason.c_str(), nullptr); });
        if (result == 0) {
            MeetStateInfo state{};
            state.state = 2;
            withNotify([&](MeetAgentNotify* n) { n->OnLoginStateChangeNotify(&state); });
        }
    });
}

int Logout()
{
    CallScope scope;
    record("Logout");
    return operation("Logout", 0, [](int result, const std::string& reason, const std::string&) {
        // A failed logout leaves the login state as it was.
        if (result == 0) {
            std::lock_guard<std::mutex> lock(engine().mutex);
            engine().loginState = 0;
        }
        withCallback([&](MeetAgentCallback* cb) { cb->OnLogoutResult(result, reason.c_str(), nullptr); });
    });
}

int Config(const char* json)
{
    CallScope scope;
    const std::string text = json ? field(json, 16384) : std::string();
    // The whole block of 16384 bytes is copied, whatever the length of the text, so the caller's
    // buffer must be at least that large. The readable text, cut at its terminator, is recorded
    // beside it.
    record("Config", {json ? std::vector<char>(json, json + 16384) : std::vector<char>()}, {}, text);
    return operation("Config", 0, [](int result, const std::string& reason, const std::string&) {
        withCallback([&](MeetAgentCallback* cb) { cb->OnConfigResult(result, reason.c_str()); });
    });
}

int EnableFeature(int type, bool enable)
{
    CallScope scope;
    record("EnableFeature", {}, {type, enable ? 1 : 0});
    return plainCall("EnableFeature");
}

int SetLanguage(int language)
{
    CallScope scope;
    record("SetLanguage", {}, {language});
    return operation("SetLanguage", 0, [language](int result, const std::string& reason, const std::string&) {
        // The language changes only on success and decides which half of an errorTable entry
        // GetErrorMessage returns: 1 selects the English one, any other value the second.
        if (result == 0) {
            std::lock_guard<std::mutex> lock(engine().mutex);
            engine().english = language == 1;
        }
        withCallback([&](MeetAgentCallback* cb) { cb->OnSetLanguageResult(result, reason.c_str()); });
    });
}

int CreateConf(const MeetCreateConfParam* param, const MeetAttendeeEntry* attendees, unsigned count)
{
    CallScope scope;
    record("CreateConf", {bytesOf(param), bytesOf(attendees, count)}, {count});
    if (!param)
        return 2;
    // Copied now because the result runs after the call has returned, when the caller's struct may
    // no longer exist.
    const std::string subject = field(param->subject, sizeof(param->subject));
    std::string number;
    {
        std::lock_guard<std::mutex> lock(engine().mutex);
        // The generator is shared, so it is used under the lock. The range gives nine digits
        // without a leading zero, which passes the allDigits test of a later join.
        number = std::to_string(std::uniform_int_distribution<int>(100000000, 999999999)(engine().random));
    }
    return operation("CreateConf", 0, [number, subject](int result, const std::string& reason, const std::string& text) {
        // A script's text replaces the drawn number, which lets a meeting get a number known in
        // advance.
        const std::string confId = text.empty() ? number : text;
        MeetCreateConfResult info{};
        // On failure the client still receives the struct, with an empty number.
        if (result == 0)
            put(info.confId, confId);
        withCallback([&](MeetAgentCallback* cb) { cb->OnCreateConfResult(result, reason.c_str(), &info); });
        if (result == 0)
            enterMeeting(confId, subject, true);
    });
}

int JoinConfById(const MeetJoinByIdParam* param)
{
    CallScope scope;
    record("JoinConfById", {bytesOf(param)});
    if (!param)
        return 2;
    const std::string confId = field(param->confId, sizeof(param->confId));
    const std::string password = field(param->password, sizeof(param->password));
    // A number such as "12a" or an empty one fails with 111070005 through the callback; the call
    // still returns 0.
    return operation("JoinConfById", allDigits(confId) ? 0 : 111070005,
                     [confId, password](int result, const std::string& reason, const std::string&) {
                         // The meeting's server has the last word on its password, and names its subject.
                         MeetSdkMeeting meeting;
                         // The look-up runs on the agent's thread as part of the result, so other
                         // tasks wait until it is done. A join that has already failed skips it.
                         if (result == 0)
                             meeting = meetsdkmeetings::lookUp(confId);
                         // Applies to a scripted success too. With the password "77" on record,
                         // joining with "78" or none gives 20001; an unknown meeting or one
                         // without a password accepts whatever was entered.
                         if (meeting.known && !meeting.password.empty() && password != meeting.password)
                             result = kPasswordRequired;
                         withCallback([&](MeetAgentCallback* cb) { cb->OnJoinConfByIdResult(result, reason.c_str()); });
                         if (result == 0)
                             enterMeeting(confId, meeting.known ? meeting.subject : confId, false);
                     });
}

int JoinConfByRandom(const MeetJoinByRandomParam* param)
{
    CallScope scope;
    record("JoinConfByRandom", {bytesOf(param)});
    if (!param)
        return 2;
    const std::string confId = field(param->confId, sizeof(param->confId));
    return operation("JoinConfByRandom", allDigits(confId) ? 0 : 111070005,
                     [confId](int result, const std::string& reason, const std::string&) {
                         // The random code stands for the password; the server still names the subject.
                         MeetSdkMeeting meeting;
                         // A failed result leaves meeting at its defaults. After a success the
                         // meeting's number serves as subject if the look-up does not know it.
                         if (result == 0)
                             meeting = meetsdkmeetings::lookUp(confId);
                         withCallback([&](MeetAgentCallback* cb) { cb->OnJoinConfByRandomResult(result, reason.c_str()); });
                         if (result == 0)
                             enterMeeting(confId, meeting.known ? meeting.subject : confId, false);
                     });
}

int AddAttendee(const MeetAttendeeEntry* attendees, unsigned count)
{
    CallScope scope;
    // The entries are recorded but not added to the engine's list; GetAttendeeList answers with
    // what setAttendees has stored.
    record("AddAttendee", {bytesOf(attendees, count)}, {count});
    return operation("AddAttendee", 0, [](int result, const std::string& reason, const std::string&) {
        withCallback([&](MeetAgentCallback* cb) { cb->OnAddAttendeeResult(result, reason.c_str()); });
    });
}

int LeaveConf()
{
    CallScope scope;
    record("LeaveConf");
    return operation("LeaveConf", 0, [](int result, const std::string& reason, const std::string&) {
        withCallback([&](MeetAgentCallback* cb) { cb->OnLeaveConfResult(result, reason.c_str()); });
        // endMeeting posts its own task, so the end notification follows the leave result and does
        // not come from within it.
        if (result == 0)
            meetsdkengine::endMeeting(0);
    });
}

int GetAttendeeList()
{
    CallScope scope;
    record("GetAttendeeList");
    const int code = plainCall("GetAttendeeList");
    if (code != 0)
        return code;
    // The queries answer through runInline, so the callback has run by the time the call returns,
    // unlike the staged results of the other operations.
    runInline([] {
        std::vector<MeetAttendeeInfo> list;
        {
            std::lock_guard<std::mutex> lock(engine().mutex);
            // The list is copied so that the client is called without the lock. The pointer it
            // receives is valid only during the callback.
            list = engine().attendees;
        }
        withCallback([&](MeetAgentCallback* cb) { cb->OnGetAttendeeListResult(list.data(), unsigned(list.size())); });
    });
    return 0;
}

int GetUserState()
{
    CallScope scope;
    record("GetUserState");
    // A non-zero code from a script suppresses the callback altogether.
    const int code = plainCall("GetUserState");
    if (code != 0)
        return code;
    runInline([] {
        int state = 0;
        {
            std::lock_guard<std::mutex> lock(engine().mutex);
            state = engine().userState;
        }
        withCallback([&](MeetAgentCallback* cb) { cb->OnGetUserStateResult(0, "", state); });
    });
    return 0;
}

int GetLoginState()
{
    CallScope scope;
    record("GetLoginState");
    const int code = plainCall("GetLoginState");
    if (code != 0)
        return code;
    runInline([] {
        int state = 0;
        {
            std::lock_guard<std::mutex> lock(engine().mutex);
            state = engine().loginState;
        }
        // The state is passed as the address of a local variable, so the client must read it
        // before its callback returns.
        withCallback([&](MeetAgentCallback* cb) { cb->OnGetLoginStateResult(0, "", &state); });
    });
    return 0;
}

int GetUserSavePath(int kind)
{
    CallScope scope;
    record("GetUserSavePath", {}, {kind});
    return operation("GetUserSavePath", 0, [kind](int result, const std::string& reason, const std::string& text) {
        MeetSavePathInfo info{};
        info.kind = kind;
        // The script's text comes first, then the folder set for the engine, then the default
        // below. The kind is only echoed back; one folder serves all kinds.
        std::string folder = text;
        if (folder.empty()) {
            std::lock_guard<std::mutex> lock(engine().mutex);
            folder = engine().savePath;
        }
        // Until a folder is set the engine records under the application's data folder.
        if (folder.empty())
            folder = (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/localRecordFiles")).toStdString();
        put(info.path, folder);
        withCallback([&](MeetAgentCallback* cb) { cb->OnGetUserSavePathResult(result, reason.c_str(), &info); });
    });
}

int SetUserSavePath(int kind, const char* folder)
{
    CallScope scope;
    const std::string text = folder ? std::string(folder) : std::string();
    record("SetUserSavePath", {}, {kind}, text);
    const int code = plainCall("SetUserSavePath");
    if (code == 0) {
        std::lock_guard<std::mutex> lock(engine().mutex);
        // Null is stored as an empty text, which makes GetUserSavePath fall back to its default
        // folder again.
        engine().savePath = text;
    }
    return code;
}

int SetWaterMark(const MeetWaterMarkParam* param)
{
    CallScope scope;
    record("SetWaterMark", {bytesOf(param)});
    const int code = plainCall("SetWaterMark");
    if (code == 0 && param) {
        const std::string text = field(param->text, sizeof(param->text));
        {
            std::lock_guard<std::mutex> lock(engine().mutex);
            // Kept for windows opened later, as enterMeeting reads it from here; the call below
            // passes the text on at once.
            engine().watermark = text;
        }
        MeetSdkWindow::setWaterMark(QString::fromStdString(text));
    }
    return code;
}

int SetTransparentWnd(const WindowHandle* windows, unsigned count)
{
    CallScope scope;
    // The count comes first and the handles after it: two windows 11 and 12 are recorded as 2, 11,
    // 12. With a null array only the count is recorded.
    std::vector<long long> values{count};
    for (unsigned i = 0; windows && i < count; ++i)
        values.push_back(static_cast<long long>(windows[i]));
    record("SetTransparentWnd", {}, values);
    return plainCall("SetTransparentWnd");
}

int SetServerAddress(const MeetServerAddress* param)
{
    CallScope scope;
    record("SetServerAddress", {bytesOf(param)});
    return plainCall("SetServerAddress");
}

int SetAvatarStyle(const MeetAvatarStyle* param)
{
    CallScope scope;
    record("SetAvatarStyle", {bytesOf(param)});
    return operation("SetAvatarStyle", 0, [](int result, const std::string& reason, const std::string&) {
        withCallback([&](MeetAgentCallback* cb) { cb->OnSetAvatarStyleResult(result, reason.c_str()); });
    });
}

int SetGuaranteedIpAddresses(const char* addresses)
{
    CallScope scope;
    // A null argument is recorded as an empty text, so the two look alike in the record.
    record("SetGuaranteedIpAddresses", {}, {}, addresses ? std::string(addresses) : std::string());
    return plainCall("SetGuaranteedIpAddresses");
}

int SetGlobalGuaranteedIpAddresses(const MeetGlobalGuaranteedIps* param)
{
    CallScope scope;
    std::vector<std::vector<char>> blocks{bytesOf(param)};
    // The first block holds just the address of the entries, which may be gone when the record is
    // read; their contents are therefore copied into a second block.
    if (param && param->entries && param->count > 0)
        blocks.push_back(bytesOf(param->entries, size_t(param->count)));
    record("SetGlobalGuaranteedIpAddresses", blocks, {param ? param->count : 0});
    return operation("SetGlobalGuaranteedIpAddresses", 0, [](int result, const std::string& reason, const std::string&) {
        withCallback([&](MeetAgentCallback* cb) { cb->OnSetGlobalGuaranteedIpAddressesResult(result, reason.c_str()); });
    });
}

int SetLogPath(const MeetLogPath* param)
{
    CallScope scope;
    record("SetLogPath", {bytesOf(param)});
    return plainCall("SetLogPath");
}

int ShowToast(const MeetToastParam* param)
{
    CallScope scope;
    record("ShowToast", {bytesOf(param)});
    const int code = plainCall("ShowToast");
    // Shown only if the call is accepted, so a script with a return code also suppresses the
    // toast.
    if (code == 0 && param)
        MeetSdkWindow::showToast(QString::fromStdString(field(param->text, sizeof(param->text))), param->seconds);
    return code;
}

int GetErrorMessage(int code, char* buffer)
{
    // Needs no CallScope because the answer goes straight into the buffer and nothing is
    // scheduled. The buffer must hold 512 bytes, all of which are cleared first.
    record("GetErrorMessage", {}, {code});
    if (!buffer)
        return 2;
    std::memset(buffer, 0, 512);
    std::optional<std::string> text;
    bool english = false;
    bool overridden = false;
    {
        std::lock_guard<std::mutex> lock(engine().mutex);
        english = engine().english;
        auto it = engine().errorTexts.find(code);
        if (it != engine().errorTexts.end()) {
            overridden = true;
            text = it->second;
        }
    }
    if (!overridden) {
        // Looked up outside the lock, as the table does not change once built and its first use
        // reads a resource.
        auto it = errorTable().find(code);
        if (it != errorTable().end())
            text = english ? it->second.first : it->second.second;
    }
    // Code 1 means that no text is known; the buffer is then left as an empty string.
    if (!text)
        return 1;
    // At most 511 bytes are copied, so the last of the 512 zeros remains as the terminator.
    std::memcpy(buffer, text->data(), std::min<size_t>(text->size(), 511));
    return 0;
}

int SetProxyInfo(const MeetProxyInfo* param)
{
    CallScope scope;
    record("SetProxyInfo", {bytesOf(param)});
    return plainCall("SetProxyInfo");
}

int SetCAVerifyInfo(const MeetCAVerifyInfo* param)
{
    CallScope scope;
    record("SetCAVerifyInfo", {bytesOf(param)});
    return operation("SetCAVerifyInfo", 0, [](int result, const std::string& reason, const std::string&) {
        withCallback([&](MeetAgentCallback* cb) { cb->OnSetCAVerifyInfoResult(result, reason.c_str()); });
    });
}

int SetVirtualBackgroundDefaultImages(const MeetVirtualBackgrounds* param)
{
    CallScope scope;
    std::vector<std::vector<char>> blocks{bytesOf(param)};
    // As with the guaranteed addresses, the images are recorded as a second block because the
    // struct holds only a pointer to them.
    if (param && param->images && param->count > 0)
        blocks.push_back(bytesOf(param->images, size_t(param->count)));
    record("SetVirtualBackgroundDefaultImages", blocks, {param ? param->count : 0});
    return plainCall("SetVirtualBackgroundDefaultImages");
}

int StartShare(const MeetShareParam* param)
{
    CallScope scope;
    record("StartShare", {bytesOf(param)});
    const int code = plainCall("StartShare");
    if (code == 0) {
        // Staged by the open scope, so the client hears of the share after this call has returned,
        // while the window is told within the call.
        meetsdkengine::raise([](MeetAgentNotify* n) {
            MeetStateInfo state{};
            state.state = 1;
            n->OnShareState(&state);
        });
        MeetSdkWindow::setSharing(true);
    }
    return code;
}

int StopShare()
{
    CallScope scope;
    record("StopShare");
    const int code = plainCall("StopShare");
    if (code == 0) {
        // Sent on every accepted call, whether or not a share was running.
        meetsdkengine::raise([](MeetAgentNotify* n) {
            MeetStateInfo state{};
            state.state = 0;
            n->OnShareState(&state);
        });
        MeetSdkWindow::setSharing(false);
    }
    return code;
}

} // namespace meetsdkagent

namespace meetsdkcontrol {

// Clears scripts, records and state, but keeps the client's callback and notify pointers and the
// queued tasks, which still run afterwards. waitIdle before a reset keeps old results from
// changing the fresh state.
void reset()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.scripts.clear();
    e.calls.clear();
    e.userState = 0;
    e.loginState = 0;
    e.attendees.clear();
    e.savePath.clear();
    e.errorTexts.clear();
    e.english = false;
    // A new engine starts with the window on, but after a reset it is off until
    // setMeetingWindowEnabled turns it on.
    e.window = false;
    e.confId.clear();
    e.subject.clear();
    e.watermark.clear();
}

void script(const std::string& function, const Script& s)
{
    std::lock_guard<std::mutex> lock(engine().mutex);
    // Added behind the scripts already waiting for this function; each is used for one call. The
    // name is the one passed to takeScript, such as "Login" or "OnInitResult".
    engine().scripts[function].push_back(s);
}

std::vector<RecordedCall> calls()
{
    std::lock_guard<std::mutex> lock(engine().mutex);
    return engine().calls;
}

std::vector<RecordedCall> calls(const std::string& function)
{
    std::vector<RecordedCall> found;
    // calls() returns a copy, so moving entries out of it does not touch the engine's own record.
    for (RecordedCall& c : calls()) {
        if (c.function == function)
            found.push_back(std::move(c));
    }
    return found;
}

void clearCalls()
{
    std::lock_guard<std::mutex> lock(engine().mutex);
    engine().calls.clear();
}

void setUserState(int state)
{
    std::lock_guard<std::mutex> lock(engine().mutex);
    // Changes the stored value only; no notification is raised. With 1 set here, endMeeting
    // behaves as if a meeting had been entered.
    engine().userState = state;
}

void setLoginState(int state)
{
    std::lock_guard<std::mutex> lock(engine().mutex);
    engine().loginState = state;
}

void setAttendees(const std::vector<MeetAttendeeInfo>& attendees)
{
    std::lock_guard<std::mutex> lock(engine().mutex);
    engine().attendees = attendees;
}

void setSavePath(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(engine().mutex);
    engine().savePath = folder;
}

void setErrorText(int code, const std::optional<std::string>& text)
{
    std::lock_guard<std::mutex> lock(engine().mutex);
    // Passing no text marks the code as unknown; it does not remove the entry, which only reset
    // does.
    engine().errorTexts[code] = text;
}

void setMeetingWindowEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(engine().mutex);
    engine().window = enabled;
}

void deliver(const std::function<void(MeetAgentCallback*)>& result, int delayMs)
{
    // Posted like any result, so it runs on the agent's thread and goes to the callback stored at
    // that time.
    meetsdkengine::post(delayMs, [result] { withCallback(result); });
}

void notify(const std::function<void(MeetAgentNotify*)>& notification, int delayMs)
{
    meetsdkengine::post(delayMs, [notification] { withNotify(notification); });
}

bool waitIdle(int timeoutMs)
{
    Engine& e = engine();
    std::unique_lock<std::mutex> lock(e.mutex);
    // Returns false on timeout. Tasks with a delay still ahead count as pending, so the timeout
    // must cover the longest of them. On the agent's thread it can only time out, since busy stays
    // true while the calling task runs.
    return e.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return e.queue.empty() && !e.busy; });
}

bool onAgentThread() { return engine().onThread(); }

QWidget* meetingWindow() { return MeetSdkWindow::current(); }

} // namespace meetsdkcontrol
