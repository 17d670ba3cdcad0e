#pragma once

#include "MeetSdkAgent.h"

#include <functional>

struct MeetingInviteInfo;

// Receiver of the meeting engine's notifications; handed to the engine at initialisation. Called on the
// engine's thread: it logs and emits the hub's and the session's signals there, with copies of the
// record's fields. Work on widgets and the current meeting reaches the GUI thread as EngineSignals'
// queued signals (EngineReactions and the pages listen).
class notifyProc : public meetsdkagent::MeetAgentNotify
{
public:
    // Takes the engine's information on the running meeting into the session, on the GUI thread; false
    // when the session no longer takes it (the program is ending): the information is then dropped.
    using MeetingInfoSink = std::function<bool(const MeetingInviteInfo& info)>;

    explicit notifyProc(MeetingInfoSink takeMeetingInfo = {}) : m_takeMeetingInfo(std::move(takeMeetingInfo)) {}
    ~notifyProc() override = default;
    notifyProc(const notifyProc&) = delete;
    notifyProc& operator=(const notifyProc&) = delete;

    void OnKickedOut() override;
    void OnMeetingEntryNotify(const meetsdkagent::MeetEntryInfo* info) override;
    void OnConfState(const meetsdkagent::MeetStateInfo* info) override;
    void OnSelfStateNotify(const meetsdkagent::MeetSelfStateInfo* info) override;
    void OnShareState(const meetsdkagent::MeetStateInfo* info) override;
    void OnClickInjectBtn(int kind, int reserved, const char* text) override;
    void OnConfList(int type, const meetsdkagent::MeetConfListElement* elements, unsigned count) override;
    void OnAuthenticateExpired(unsigned reason) override;
    void OnShowExternalConfInfoWnd(int x, int y) override;
    void OnConfEndedNotify(const meetsdkagent::MeetConfEndedInfo* info) override;
    void OnMeetingInfoChanged(const meetsdkagent::MeetMeetingInfo* info) override;
    void OnCreateConfFinishedNotify(int err, int reserved1, const char* reserved2) override;
    void OnLoginStateChangeNotify(const meetsdkagent::MeetStateInfo* info) override;

private:
    MeetingInfoSink m_takeMeetingInfo;
};
