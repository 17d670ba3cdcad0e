/*
 * Declares one override per engine result, plus static helpers that the overrides share. The
 * object holds no data of its own: what must outlast a callback is kept outside it. An override
 * that reports an ended operation does its storing before it calls finish().
 */
#pragma once

#include "MeetSdkAgent.h"

#include <QString>

// Receiver of the meeting engine's results, called on the engine's thread: logs each result, keeps the
// agent's reason texts and payloads in EngineResultStore, and tells the invoker which operation ended.
class callbackProc : public meetsdkagent::MeetAgentCallback
{
public:
    callbackProc() = default;
    ~callbackProc() override = default;
    callbackProc(const callbackProc&) = delete;
    callbackProc& operator=(const callbackProc&) = delete;

    // The info pointer is ignored. This override also runs the three follow-up steps below, after
    // its finish() call.
    void OnInitResult(int result, const char* reason, const void* info) override;
    void OnExitResult(int result, const char* reason) override;
    void OnConfigResult(int result, const char* reason) override;
    void OnCleanConfigResult(int result, const char* reason) override;
    void OnSetLanguageResult(int result, const char* reason) override;
    void OnLoginResult(int result, const char* reason, const void* info) override;
    void OnLogoutResult(int result, const char* reason, const void* info) override;
    // The info pointer may be null and is tested before use.
    void OnCreateConfResult(int result, const char* reason, const meetsdkagent::MeetCreateConfResult* info) override;
    void OnJoinConfByIdResult(int result, const char* reason) override;
    void OnJoinConfByRandomResult(int result, const char* reason) override;
    void OnAddAttendeeResult(int result, const char* reason) override;
    void OnGetVmrListResult(int result, const char* reason, const void* list, unsigned count) override;
    void OnGetConfDetailResult(int result, const char* reason, const void* detail) override;
    void OnSetWaterMarkInjectInfoResult(int result, const char* reason) override;
    void OnGetUserStateResult(int result, const char* reason, int state) override;
    // Has no result code: the list replaces the stored one and no operation is reported as ended.
    void OnGetAttendeeListResult(const meetsdkagent::MeetAttendeeInfo* list, unsigned count) override;
    void OnGetUserSavePathResult(int result, const char* reason, const meetsdkagent::MeetSavePathInfo* info) override;
    void OnSetCAVerifyInfoResult(int result, const char* reason) override;
    void OnSetGlobalGuaranteedIpAddressesResult(int result, const char* reason) override;
    void OnGetLoginStateResult(int result, const char* reason, const int* state) override;
    void OnSetAvatarStyleResult(int result, const char* reason) override;
    void OnLeaveConfResult(int result, const char* reason) override;

    // The initialisation follow-up: default virtual backgrounds, proxy and certificate folder.
    static void applyVirtualBackgrounds();
    // Reads the current SessionContext without testing it, so one must exist before the engine's
    // initialisation ends.
    static void applyProxy();
    // The folder is named by its path; whether it exists is not checked here.
    static void applyCertificates();

private:
    // A null reason is accepted and logged as empty text.
    static void logSdkResult(const QString& name, const char* reason, int result);
    // The operation is one of the EngineResultStore constants, such as Login.
    static void finish(int operation, int result);
};
