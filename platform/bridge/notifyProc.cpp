/*
 * Turns the meeting engine's notifications into signals of EngineSignals, on whose receivers the
 * rest of the work rests. Handlers that take a record pointer return at once when it is null, and
 * copy text out of its fixed-size fields with field(). Work on the latency report goes through
 * onProbe(), and the details of a meeting are queued to the thread of EngineSignals. Entering and
 * creating a meeting also clear or close the timing events kept by LogReport and SoftProbeReport.
 */
#include "platform/bridge/notifyProc.h"

#include "ConfigFile.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Model/MeetingInviteInfo.h"
#include "platform/bridge/EngineCreateTrace.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineSignals.h"
#include "QsLog/Logger.h"
#include "Tools/report/LogReport.h"
#include "Tools/session/SessionContext.h"

#include <QThread>
#include <QVariant>

#include <cstring>
#include <functional>

using namespace meetsdkagent;

namespace {

void logNotice(const QString& message) { APP_LOG(LOG_DEBUG, message); }

// A text field of a record: UTF-8 up to its first zero byte, never past the field.
template <size_t N>
QString field(const char (&text)[N])
{
    // The array's size is part of its type, so the bound follows the field: a full field of 64
    // characters without a zero byte gives 64 bytes.
    return QString::fromUtf8(text, int(strnlen(text, N)));
}

// The latency report belongs to the GUI thread: its work is queued there, in the order of the calls.
void onProbe(std::function<void(SoftProbeReport*)> work)
{
    // On the report's own thread the work runs at once; from another thread it is queued and this
    // returns before it has run. The work must therefore capture its data by value.
    SoftProbeReport* probe = SoftProbeReport::instance();
    if (probe->thread() == QThread::currentThread())
        work(probe);
    else
        QMetaObject::invokeMethod(probe, [probe, work] { work(probe); }, Qt::QueuedConnection);
}

// How QVariant reads a stored flag: missing, empty, "0" and "false" are false.
bool notifyProcSettingFlag(const QString& key) { return QVariant(ConfigFile::instance()->value(key)).toBool(); }

} // namespace

void notifyProc::OnKickedOut()
{
    logNotice(QStringLiteral("vusdk notify:OnKickedOut"));
    emit EngineSignals::instance()->notify_kickedOut();
}

// An expired sign-in is treated like being kicked out, with the same signal; the reason goes to
// the log only.
void notifyProc::OnAuthenticateExpired(unsigned reason)
{
    logNotice(QStringLiteral("vu收到通知 OnAuthenticateExpired: reason=%1").arg(reason));
    emit EngineSignals::instance()->notify_kickedOut();
}

// Kind 1 announces that a meeting is being entered, kind 2 that it has been entered; other kinds
// do nothing.
void notifyProc::OnMeetingEntryNotify(const MeetEntryInfo* info)
{
    if (!info)
        return;
    if (info->kind == 1) {
        // Drops the timing events of an entry before the meeting opens.
        LogReport::instance()->clearMeetingEntryEvents(5);
        onProbe([](SoftProbeReport* probe) {
            probe->removeEvent(2);
            probe->removeEvent(1);
        });
        emit EngineSignals::instance()->meetingEntering();
        // The settings are read at each entry, so a change counts from the next meeting on.
        const bool openCamera = notifyProcSettingFlag(QStringLiteral("Meeting/enterMeet_openCamera"));
        const bool stopAudio = notifyProcSettingFlag(QStringLiteral("Meeting/enterMeet_stopAudio"));
        const int mic = EnableFeature(MEET_FEATURE_MIC_SWITCH, stopAudio);
        logNotice(QStringLiteral("meetsdkagent::EnableFeature MEET_ENABLE_FEATURE_TYPE_MIC_SWITCH %1").arg(mic));
        const int cam = EnableFeature(MEET_FEATURE_CAM_SWITCH, openCamera);
        logNotice(QStringLiteral("meetsdkagent::EnableFeature MEET_ENABLE_FEATURE_TYPE_CAM_SWITCH %1").arg(cam));
    } else if (info->kind == 2) {
        const QString confId = field(info->confId);
        emit EngineSignals::instance()->meetingEntered(confId);
        // Follows meetingEntered with the same id, so directly connected receivers of that signal
        // have run before the share query starts.
        emit SessionContext::current()->queryShare(confId);
    }
}

void notifyProc::OnConfState(const MeetStateInfo* info)
{
    if (!info)
        return;
    const int state = info->state;
    logNotice(QStringLiteral("vu收到通知 OnConfState: state=%1").arg(state));
    // States other than 1 are logged and go no further.
    if (state != 1)
        return;
    emit EngineSignals::instance()->conferenceRunning();
}

void notifyProc::OnSelfStateNotify(const MeetSelfStateInfo* info)
{
    if (!info)
        return;
    emit EngineSignals::instance()->selfStateChanged(info->state);
}

void notifyProc::OnShareState(const MeetStateInfo* info)
{
    if (!info)
        return;
    const int state = info->state;
    logNotice(QStringLiteral("vu收到通知 OnShareState: state=%1").arg(state));
    SessionContext* session = SessionContext::current();
    if (state == 1) {
        // The session is updated before the signal, so a receiver that asks it sees the new state.
        session->setSharingActive(true);
        emit EngineSignals::instance()->shareStateChanged(true);
    } else if (state == 0) {
        session->setSharingActive(false);
        emit EngineSignals::instance()->shareStateChanged(false);
        // The end of sharing also enables the button for entering a meeting; the start of sharing
        // does not touch it here. States other than 0 and 1 are only logged.
        emit session->enterMeetingBtnEnable(true);
    }
}

void notifyProc::OnClickInjectBtn(int kind, int reserved, const char* text)
{
    Q_UNUSED(reserved);
    logNotice(QStringLiteral("vuzrm->OnClickInjectBtn %1 %2").arg(text ? QString::fromUtf8(text) : QString()).arg(kind));
    // Kind 0 is the invitation and kind 4 the share button; clicks of another kind leave just the
    // log line.
    if (kind == 0) {
        emit EngineSignals::instance()->notify_invite();
    } else if (kind == 4) {
        emit EngineSignals::instance()->shareButtonClicked();
    }
}

void notifyProc::OnConfList(int type, const MeetConfListElement* elements, unsigned count)
{
    logNotice(QStringLiteral("vuOnConfList:count=%1, type=%2").arg(count).arg(type));
    // A null array with a count above 0 is dropped, so receivers keep their list. A null array
    // with count 0 passes and sends an empty list, which is how they learn that no meeting is
    // left.
    if (!elements && count > 0)
        return;
    QList<MeetSdkConfInfo> list;
    list.reserve(int(count));
    for (unsigned i = 0; i < count; ++i) {
        MeetSdkConfInfo entry;
        entry.confState = elements[i].confState;
        // The id is copied into a QString, so the list does not point into the engine's array.
        entry.confId = field(elements[i].confId);
        list.append(entry);
    }
    emit EngineSignals::instance()->notify_meetListFlush(list);
}

void notifyProc::OnShowExternalConfInfoWnd(int x, int y)
{
    logNotice(QStringLiteral("vuOnShowExternalConfInfoWnd"));
    emit EngineSignals::instance()->show_external_confInfoWnd(x, y);
}

void notifyProc::OnConfEndedNotify(const MeetConfEndedInfo* info)
{
    if (!info)
        return;
    const int reason = info->reason;
    logNotice(QStringLiteral("vu收到通知 OnConfEndedNotify: reason=%1").arg(reason));
    emit EngineSignals::instance()->leaveMeeting(reason);
}

// Copies the engine's record in full here, because the queued part runs after this method has
// returned and must not touch info any more.
void notifyProc::OnMeetingInfoChanged(const MeetMeetingInfo* info)
{
    if (!info)
        return;
    MeetingInviteInfo copy;
    copy.conferenceId = field(info->confId);
    copy.confAltId = field(info->secondId);
    copy.vmrConferenceId = field(info->alternativeId);
    // Derived from the text itself: an empty alternative id means that there is no such number.
    copy.hasVmrNumber = !copy.vmrConferenceId.isEmpty();
    copy.chairJoinUri = field(info->text1);
    copy.guestJoinUri = field(info->text2);
    copy.audienceJoinUri = field(info->text3);
    copy.subject = field(info->subject);
    copy.webinar = info->webinar != 0;
    copy.startSecs = info->startTime;
    copy.endSecs = info->endTime;
    copy.chairPassword = field(info->hostPassword);
    copy.generalPassword = field(info->guestPassword);
    copy.audiencePassword = field(info->audiencePassword);
    copy.selfRole = info->role;
    copy.timeZoneID = field(info->timeZone);
    logNotice(QStringLiteral("vu收到通知 OnMeetingInfoChanged: meetingId=%1").arg(copy.conferenceId));
    // The session's record of the meeting belongs to the GUI thread; dropped once the session no longer
    // takes it (the program is ending).
    QMetaObject::invokeMethod(
        EngineSignals::instance(),
        [copy, take = m_takeMeetingInfo] {
            // Without a function to take the record, or when that function returns false, the
            // meeting is not added to the join history.
            if (!take || !take(copy))
                return;
            emit EngineSignals::instance()->joinHistory(copy.displayNumber(), copy.subject);
        },
        Qt::QueuedConnection);
}

// Closes the timing of a meeting's creation. Error 0 adds the trace id to both reports, sends the
// entry report and ends event 1 with "1"; any other code ends it with "2", the code and its text.
// Both ways finish by clearing the events.
void notifyProc::OnCreateConfFinishedNotify(int err, int reserved1, const char* reserved2)
{
    Q_UNUSED(reserved1);
    Q_UNUSED(reserved2);
    logNotice(QStringLiteral("vu收到通知 OnCreateConfFinishedNotify: err=%1").arg(err));
    // Read once here and captured by value, so the queued work uses the id of this creation even
    // if another one has started by then.
    const QString traceId = EngineCreateTrace::id();
    if (err == 0) {
        logNotice(QStringLiteral("use time hw:调用vusdk创建会议(OnCreateConfFinishedNotify)=====》结束"));
        LogReport::instance()->addCollectTraceId(traceId);
        onProbe([traceId](SoftProbeReport* probe) { probe->addTraceId(traceId); });
        // Has to come before the clearing below, which removes the entry events.
        LogReport::instance()->reportMeetingEntry();
        onProbe([](SoftProbeReport* probe) { probe->endEvent(1, QStringLiteral("1"), QString(), QString()); });
    } else {
        // Looked up on the calling thread, so the queued work carries the finished text.
        const QString text = EngineInvoker::instance()->errorMessage(err);
        onProbe([traceId, err, text](SoftProbeReport* probe) {
            probe->addTraceId(traceId);
            probe->endEvent(1, QStringLiteral("2"), QString::number(err), text);
        });
    }
    LogReport::instance()->clearMeetingEntryEvents(5);
    // Handed over after endEvent(), so event 1 is ended before it is removed; the other way round
    // there would be nothing left to end.
    onProbe([](SoftProbeReport* probe) {
        probe->removeEvent(2);
        probe->removeEvent(1);
    });
}

void notifyProc::OnLoginStateChangeNotify(const MeetStateInfo* info)
{
    if (!info)
        return;
    const int state = info->state;
    logNotice(QStringLiteral("vu收到通知 OnLoginStateChangeNotify: st=%1").arg(state));
    // State 2 alone ends the login for the receivers; the other states are just logged.
    if (state == 2)
        emit EngineSignals::instance()->sdkLoginEnd(2);
}
