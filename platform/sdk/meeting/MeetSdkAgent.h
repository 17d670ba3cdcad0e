/*
 * Defines the binary contract between a client and the meeting agent. The client puts the
 * addresses of two handler objects into MeetInitParam and passes it to Init. After that, requests
 * go in through the free functions, many with a packed parameter block, and outcomes come back
 * through a like-named method of MeetAgentCallback, as with CreateConf and OnCreateConfResult.
 * Events such as a kick-out or the end of a meeting arrive through MeetAgentNotify. Both sides
 * find fields by byte offset, so the static_asserts stop the build when an edit moves a field they
 * check.
 */
#pragma once

// The meeting SDK agent as the client calls it: plain calls that return an int (0 accepted, anything else
// an engine error code), parameter blocks of fixed layout that the caller owns for the duration of the
// call, and two interface objects handed over at initialisation through which the agent reports results
// and notifications on a thread of its own.
//
// Texts in blocks are UTF-8, zero-terminated, in zero-filled fields of fixed size. Every block keeps the
// byte layout the agent defines, except the blocks that hold an object address (init block, global
// guaranteed addresses, virtual backgrounds): those take the 64-bit form given with each of them.

#include <cstddef>
#include <cstdint>

#if defined(MEETSDK_BUILDING)
// The functions have C++ linkage, so their exported names encode the namespace and the parameter
// types. The attribute keeps them exported even when the agent is built with hidden default
// visibility. Changing a parameter type changes the symbol, so client and agent must then be
// rebuilt together.
#define MEETSDK_API __attribute__((visibility("default")))
#else
#define MEETSDK_API
#endif

namespace meetsdkagent {

#pragma pack(push, 1)

// Init block, 64-bit form: the two interface addresses take 8 bytes each, so every later field moves by
// 8 bytes against the 32-bit layout (2180 bytes there).
struct MeetInitParam
{
    // The void pointer drops the type, so convert the handler to MeetAgentNotify* before storing
    // it. If one class inherits MeetAgentCallback first and MeetAgentNotify second, a plain this
    // is the address of the callback part, and the agent would call through the wrong method
    // table. The object must live as long as the agent can still report to it.
    void* notify;          // MeetAgentNotify*
    // Needs the same conversion, to MeetAgentCallback*. Both fields are void*, so the compiler
    // accepts the two handlers in swapped order without a warning.
    void* callback;        // MeetAgentCallback*
    char reserved1[512];
    char logPath[512];
    char dataPath[512];
    char appKey[65];
    char reserved2[571];
};
// The fields end at 16 + 3 * 512 + 65 + 571 = 2188. Natural alignment would round that up to 2192,
// a multiple of the 8-byte pointer size, so the one-byte packing is needed for this size.
static_assert(sizeof(MeetInitParam) == 2188, "init block");
static_assert(offsetof(MeetInitParam, callback) == 8, "init block");
static_assert(offsetof(MeetInitParam, logPath) == 528, "init block");
static_assert(offsetof(MeetInitParam, dataPath) == 1040, "init block");
static_assert(offsetof(MeetInitParam, appKey) == 1552, "init block");
static_assert(offsetof(MeetInitParam, reserved2) == 1617, "init block");

// The signature fields belong together: userSig, nonce and sigExpireTime travel in one block, so a
// retry with a fresh signature should refill all three rather than patch one of them.
struct MeetLoginParam
{
    int32_t loginType;     // always 1
    char reserved1[324];
    char corpId[64];
    char userId[129];
    char userName[256];
    char userSig[256];
    char nonce[65];
    // Brings the offset from 1098 to 1104, a multiple of 8, so sigExpireTime is aligned relative
    // to the block's start. Packing adds no padding by itself, so gaps like this must be spelled
    // out.
    char reserved2[6];
    uint64_t sigExpireTime;
    char reserved3[256];
    char account[128];
    char reserved4[32];
};
static_assert(sizeof(MeetLoginParam) == 1528, "login block");
// The size check alone would miss a shift between neighbours. With corpId cut to 60 bytes and
// userId grown to 133, the block would still be 1528 bytes, yet userId would start at 388 instead
// of 392.
static_assert(offsetof(MeetLoginParam, corpId) == 328, "login block");
static_assert(offsetof(MeetLoginParam, userId) == 392, "login block");
static_assert(offsetof(MeetLoginParam, userName) == 521, "login block");
static_assert(offsetof(MeetLoginParam, userSig) == 777, "login block");
static_assert(offsetof(MeetLoginParam, nonce) == 1033, "login block");
static_assert(offsetof(MeetLoginParam, sigExpireTime) == 1104, "login block");
static_assert(offsetof(MeetLoginParam, reserved3) == 1112, "login block");
static_assert(offsetof(MeetLoginParam, account) == 1368, "login block");
static_assert(offsetof(MeetLoginParam, reserved4) == 1496, "login block");

struct MeetCreateConfParam
{
    // Holds 384 bytes of text and the terminator, which is 128 characters of three UTF-8 bytes
    // each. Shorten longer text at a character boundary, since a cut by bytes can leave half a
    // character at the end.
    char subject[385];
    char reserved1[3];
    int32_t mediaType;       // always 1
    // Not a plain copy of whether password is filled: with a personal meeting room in vmrId it
    // stays 0 even if a password was given.
    uint8_t hasPassword;     // a password and no personal meeting room
    uint8_t autoRecord;
    uint8_t cloudRecord;
    uint8_t reserved2;
    int32_t callInRestriction;
    char vmrId[128];
    char reserved3[8];
    char password[64];
    uint8_t waitingRoom;
    char reserved4[2147];
};
static_assert(sizeof(MeetCreateConfParam) == 2748, "create block");
static_assert(offsetof(MeetCreateConfParam, mediaType) == 388, "create block");
static_assert(offsetof(MeetCreateConfParam, hasPassword) == 392, "create block");
static_assert(offsetof(MeetCreateConfParam, autoRecord) == 393, "create block");
static_assert(offsetof(MeetCreateConfParam, cloudRecord) == 394, "create block");
static_assert(offsetof(MeetCreateConfParam, callInRestriction) == 396, "create block");
static_assert(offsetof(MeetCreateConfParam, vmrId) == 400, "create block");
static_assert(offsetof(MeetCreateConfParam, password) == 536, "create block");
static_assert(offsetof(MeetCreateConfParam, waitingRoom) == 600, "create block");

// One attendee of CreateConf and AddAttendee; entries lie back to back.
struct MeetAttendeeEntry
{
    char name[256];
    char name2[256];
    char name3[256];
    char extendedField[2176]; // {"btype":"N"}
    char accountId[129];
    char reserved1[279];
    char corpId[32];
    char reserved2[8];
};
static_assert(sizeof(MeetAttendeeEntry) == 3392, "attendee entry");
static_assert(offsetof(MeetAttendeeEntry, name2) == 256, "attendee entry");
static_assert(offsetof(MeetAttendeeEntry, name3) == 512, "attendee entry");
static_assert(offsetof(MeetAttendeeEntry, extendedField) == 768, "attendee entry");
static_assert(offsetof(MeetAttendeeEntry, accountId) == 2944, "attendee entry");
static_assert(offsetof(MeetAttendeeEntry, corpId) == 3352, "attendee entry");

// The odd size of 3443 bytes is part of the layout: 3408 bytes of text and reserved space, two
// switches, then 33 reserved bytes. Don't round it up.
struct MeetJoinByIdParam
{
    // Room for 15 bytes and the terminator, while the confId fields of MeetCreateConfResult and
    // MeetConfListElement are 64 bytes wide. Check the length when an id from one of those is used
    // to join, because a cut id names a different meeting or none.
    char confId[16];
    char password[64];
    char displayName[256];
    char reserved1[3072];
    // The sense is inverted, so a block that is merely zero-filled says the client's switch is on.
    // Set it explicitly.
    uint8_t switchOne;      // 1 when the client's first join switch is off
    uint8_t switchTwo;
    char reserved2[33];
};
static_assert(sizeof(MeetJoinByIdParam) == 3443, "join-by-id block");
static_assert(offsetof(MeetJoinByIdParam, password) == 16, "join-by-id block");
static_assert(offsetof(MeetJoinByIdParam, displayName) == 80, "join-by-id block");
static_assert(offsetof(MeetJoinByIdParam, switchOne) == 3408, "join-by-id block");
static_assert(offsetof(MeetJoinByIdParam, switchTwo) == 3409, "join-by-id block");

struct MeetJoinByRandomParam
{
    char confId[16];
    char displayName[256];
    char random[128];
    char extra[256];
    uint8_t switchOne;
};
static_assert(sizeof(MeetJoinByRandomParam) == 657, "join-by-random block");
static_assert(offsetof(MeetJoinByRandomParam, displayName) == 16, "join-by-random block");
static_assert(offsetof(MeetJoinByRandomParam, random) == 272, "join-by-random block");
static_assert(offsetof(MeetJoinByRandomParam, extra) == 400, "join-by-random block");
static_assert(offsetof(MeetJoinByRandomParam, switchOne) == 656, "join-by-random block");

// text takes 127 bytes, or 42 characters of three UTF-8 bytes. The duration follows it directly at
// 128, so an unchecked copy of longer text would overwrite seconds.
struct MeetToastParam
{
    char text[128];
    int32_t seconds;
};
static_assert(sizeof(MeetToastParam) == 132 && offsetof(MeetToastParam, seconds) == 128, "toast block");

struct MeetWaterMarkParam
{
    char text[64];
    int32_t reserved;
};
static_assert(sizeof(MeetWaterMarkParam) == 68 && offsetof(MeetWaterMarkParam, reserved) == 64, "watermark block");

struct MeetServerAddress
{
    char address[256];
    uint16_t port;
};
static_assert(sizeof(MeetServerAddress) == 258 && offsetof(MeetServerAddress, port) == 256, "server block");

// Zero-filling is not enough for this block, as enabled has to be set to 1 along with the colours
// and icons.
struct MeetAvatarStyle
{
    char backgroundColor[64];
    char foregroundColor[64];
    char phoneIcon[512];
    char roomDeviceIcon[512];
    int32_t enabled;          // 1
    int32_t reserved;         // 0
};
static_assert(sizeof(MeetAvatarStyle) == 1160, "avatar block");
static_assert(offsetof(MeetAvatarStyle, foregroundColor) == 64, "avatar block");
static_assert(offsetof(MeetAvatarStyle, phoneIcon) == 128, "avatar block");
static_assert(offsetof(MeetAvatarStyle, roomDeviceIcon) == 640, "avatar block");
static_assert(offsetof(MeetAvatarStyle, enabled) == 1152, "avatar block");
static_assert(offsetof(MeetAvatarStyle, reserved) == 1156, "avatar block");

struct MeetGuaranteedIpEntry
{
    char domain[256];
    char addresses[512];
};
static_assert(sizeof(MeetGuaranteedIpEntry) == 768 && offsetof(MeetGuaranteedIpEntry, addresses) == 256,
              "guaranteed-address entry");

// 64-bit form: the count, 4 bytes of padding, the entry array's address.
struct MeetGlobalGuaranteedIps
{
    int32_t count;
    // Explicit because packing would otherwise put the pointer at 4 instead of 8.
    int32_t reserved;
    MeetGuaranteedIpEntry* entries;
};
static_assert(sizeof(MeetGlobalGuaranteedIps) == 16 && offsetof(MeetGlobalGuaranteedIps, entries) == 8,
              "global guaranteed addresses");

struct MeetLogPath
{
    // The limit is 511 bytes, not characters. A folder name of 200 three-byte characters needs 600
    // bytes and does not fit, although it looks short enough.
    char path[512];
};
static_assert(sizeof(MeetLogPath) == 512, "log folder block");

// A zero-filled block does not mean that there is no proxy. To switch the proxy off, disabled must
// be set to 1.
struct MeetProxyInfo
{
    int32_t disabled;        // 1: no proxy
    char host[256];
    uint16_t port;
    char user[256];          // at most 128 bytes filled
    char password[192];
    char reserved[2];
};
static_assert(sizeof(MeetProxyInfo) == 712, "proxy block");
static_assert(offsetof(MeetProxyInfo, host) == 4, "proxy block");
static_assert(offsetof(MeetProxyInfo, port) == 260, "proxy block");
static_assert(offsetof(MeetProxyInfo, user) == 262, "proxy block");
static_assert(offsetof(MeetProxyInfo, password) == 518, "proxy block");

struct MeetCAVerifyInfo
{
    int32_t reserved;
    char path[512];
};
static_assert(sizeof(MeetCAVerifyInfo) == 516 && offsetof(MeetCAVerifyInfo, path) == 4, "certificate block");

// One slot of the default virtual backgrounds; slots lie back to back.
struct MeetImagePath
{
    char path[512];
};
static_assert(sizeof(MeetImagePath) == 512, "image slot");

// 64-bit form: a zero field, 4 bytes of padding, the first slot's address, the slot count.
struct MeetVirtualBackgrounds
{
    int32_t reserved;
    int32_t padding;
    // Points at the first slot. Slot i starts i * 512 bytes further on, so with count 3 the slots
    // lie at 0, 512 and 1024, and a shorter path still takes up its whole slot.
    MeetImagePath* images;
    int32_t count;
};
// Another size that depends on packing: with natural alignment the 8-byte pointer would pad the
// end to 24 bytes.
static_assert(sizeof(MeetVirtualBackgrounds) == 20, "virtual backgrounds");
static_assert(offsetof(MeetVirtualBackgrounds, images) == 8 && offsetof(MeetVirtualBackgrounds, count) == 16,
              "virtual backgrounds");

struct MeetShareParam
{
    int32_t shareType;      // 3: the screen
    char reserved[28];
};
static_assert(sizeof(MeetShareParam) == 32, "share block");

// ---- Records the agent hands back; valid during the interface call only. ----

struct MeetCreateConfResult
{
    char reserved[256];
    // Copy the id out before the handler returns if another thread needs it. The record contains
    // no pointers, so a plain struct copy is complete and can be queued.
    char confId[64];
};
static_assert(sizeof(MeetCreateConfResult) == 320 && offsetof(MeetCreateConfResult, confId) == 256, "create result");

struct MeetSavePathInfo
{
    // OnGetUserSavePathResult has no kind argument of its own, so this field is where a handler
    // can tell answers for different kinds apart.
    int32_t kind;
    char path[512];
};
static_assert(sizeof(MeetSavePathInfo) == 516 && offsetof(MeetSavePathInfo, path) == 4, "save-folder result");

// Fields here are wider than their counterparts in MeetAttendeeEntry: accountId has 264 bytes
// against 129, corpId 171 against 32. Turning a listed attendee into an AddAttendee entry
// therefore needs length checks and a copy field by field.
struct MeetAttendeeInfo
{
    char reserved1[128];
    char name[256];
    char reserved2[2560];
    char email[256];
    char reserved3[128];
    uint8_t flag1;
    char reserved4[3];
    int32_t role;
    char reserved5[4];
    char accountId[264];
    uint8_t flag2;
    char corpId[171];
};
static_assert(sizeof(MeetAttendeeInfo) == 3776, "attendee record");
static_assert(offsetof(MeetAttendeeInfo, name) == 128, "attendee record");
static_assert(offsetof(MeetAttendeeInfo, email) == 2944, "attendee record");
static_assert(offsetof(MeetAttendeeInfo, flag1) == 3328, "attendee record");
static_assert(offsetof(MeetAttendeeInfo, role) == 3332, "attendee record");
static_assert(offsetof(MeetAttendeeInfo, accountId) == 3340, "attendee record");
static_assert(offsetof(MeetAttendeeInfo, flag2) == 3604, "attendee record");
static_assert(offsetof(MeetAttendeeInfo, corpId) == 3605, "attendee record");

// Elements of a list follow each other at 2472 bytes, so the third one starts at 4944. A wrong
// size here would leave the first element readable and garble those after it.
struct MeetConfListElement
{
    char confId[64];
    char reserved1[2144];
    int32_t confState;
    char reserved2[260];
};
static_assert(sizeof(MeetConfListElement) == 2472 && offsetof(MeetConfListElement, confState) == 2208,
              "conference-list element");

struct MeetMeetingInfo
{
    char confId[16];
    char alternativeId[16];
    char subject[385];
    // Moves the offset from 417 to 424, which puts both 64-bit times on multiples of 8.
    char reserved1[7];
    int64_t startTime;
    int64_t endTime;
    char reserved2[24];
    char timeZone[32];
    char hostPassword[64];
    char guestPassword[64];
    char reserved3[389];
    // Starts at the odd offset 1013, which is harmless for char data. Rounding reserved3 to a
    // neater length would shift everything behind it, including role at 1592.
    char text1[256];
    char text2[256];
    char reserved4[67];
    int32_t role;
    uint8_t webinar;
    char reserved5[1];
    char text3[256];
    char audiencePassword[64];
    char reserved6[194];
    char secondId[64];
};
static_assert(sizeof(MeetMeetingInfo) == 2176, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, alternativeId) == 16, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, subject) == 32, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, startTime) == 424, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, endTime) == 432, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, timeZone) == 464, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, hostPassword) == 496, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, guestPassword) == 560, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, text1) == 1013, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, text2) == 1269, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, role) == 1592, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, webinar) == 1596, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, text3) == 1598, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, audiencePassword) == 1854, "meeting-info record");
static_assert(offsetof(MeetMeetingInfo, secondId) == 2112, "meeting-info record");

struct MeetEntryInfo
{
    int32_t kind;           // 1 entering, 2 entered
    char reserved1[5];
    // Starts at 9, straight after the 5 reserved bytes, without any alignment.
    char confId[64];
    char reserved2[7];
};
static_assert(sizeof(MeetEntryInfo) == 80 && offsetof(MeetEntryInfo, confId) == 9, "entry record");

// State record of OnConfState, OnShareState and OnLoginStateChangeNotify.
struct MeetStateInfo
{
    // Three notifications share this record and nothing inside it names the source. Keep track of
    // which method delivered a value before storing or comparing it.
    int32_t state;
    char reserved[60];
};
static_assert(sizeof(MeetStateInfo) == 64, "state record");

struct MeetSelfStateInfo
{
    char reserved[272];
    // Sits at the end of the record, while MeetStateInfo has its state at 0, so the two records
    // cannot stand in for each other.
    int32_t state;
};
static_assert(sizeof(MeetSelfStateInfo) == 276 && offsetof(MeetSelfStateInfo, state) == 272, "self-state record");

struct MeetConfEndedInfo
{
    int32_t reason;
    char reserved[252];
};
static_assert(sizeof(MeetConfEndedInfo) == 256, "end record");

#pragma pack(pop)

// Results of the agent's operations, on the agent's thread. The result code comes first (0 success), the
// agent's UTF-8 reason text second. Only the methods the client relies on are declared here.
class MeetAgentCallback
{
public:
    // Every method has an empty body, so a client overrides what it handles. Mark overrides with
    // the override keyword: a slightly different signature would otherwise declare a new method,
    // and the empty one would run silently. The order of the virtual methods fixes their places in
    // the method table, so inserting or reordering them requires rebuilding both sides.
    virtual ~MeetAgentCallback() = default;
    virtual void OnInitResult(int result, const char* reason, const void* info) { (void)result, (void)reason, (void)info; }
    virtual void OnExitResult(int result, const char* reason) { (void)result, (void)reason; }
    virtual void OnConfigResult(int result, const char* reason) { (void)result, (void)reason; }
    virtual void OnCleanConfigResult(int result, const char* reason) { (void)result, (void)reason; }
    virtual void OnSetLanguageResult(int result, const char* reason) { (void)result, (void)reason; }
    virtual void OnLoginResult(int result, const char* reason, const void* info) { (void)result, (void)reason, (void)info; }
    virtual void OnLogoutResult(int result, const char* reason, const void* info) { (void)result, (void)reason, (void)info; }
    virtual void OnCreateConfResult(int result, const char* reason, const MeetCreateConfResult* info)
    {
        (void)result, (void)reason, (void)info;
    }
    virtual void OnJoinConfByIdResult(int result, const char* reason) { (void)result, (void)reason; }
    virtual void OnJoinConfByRandomResult(int result, const char* reason) { (void)result, (void)reason; }
    // One result covers the whole array passed to AddAttendee, and the arguments do not say which
    // entry it concerns.
    virtual void OnAddAttendeeResult(int result, const char* reason) { (void)result, (void)reason; }
    // list is untyped, so count alone gives no way to step from one element to the next.
    virtual void OnGetVmrListResult(int result, const char* reason, const void* list, unsigned count)
    {
        (void)result, (void)reason, (void)list, (void)count;
    }
    virtual void OnGetConfDetailResult(int result, const char* reason, const void* detail)
    {
        (void)result, (void)reason, (void)detail;
    }
    virtual void OnSetWaterMarkInjectInfoResult(int result, const char* reason) { (void)result, (void)reason; }
    // The state is the value itself.
    virtual void OnGetUserStateResult(int result, const char* reason, int state) { (void)result, (void)reason, (void)state; }
    // Breaks the pattern of the other results: there is no code or reason, so an empty list cannot
    // be told from a failed query by the arguments.
    virtual void OnGetAttendeeListResult(const MeetAttendeeInfo* list, unsigned count) { (void)list, (void)count; }
    virtual void OnGetUserSavePathResult(int result, const char* reason, const MeetSavePathInfo* info)
    {
        (void)result, (void)reason, (void)info;
    }
    virtual void OnSetCAVerifyInfoResult(int result, const char* reason) { (void)result, (void)reason; }
    virtual void OnSetGlobalGuaranteedIpAddressesResult(int result, const char* reason) { (void)result, (void)reason; }
    // The state comes by address here, unlike in OnGetUserStateResult, so read the value during
    // the call and don't keep the pointer.
    virtual void OnGetLoginStateResult(int result, const char* reason, const int* state)
    {
        (void)result, (void)reason, (void)state;
    }
    virtual void OnSetAvatarStyleResult(int result, const char* reason) { (void)result, (void)reason; }
    // The end of LeaveConf.
    virtual void OnLeaveConfResult(int result, const char* reason) { (void)result, (void)reason; }
};

// Events of the engine's login and of the running meeting, on the agent's thread.
class MeetAgentNotify
{
public:
    // The rules on override and method order given for MeetAgentCallback hold here as well.
    // Handlers run on the agent's thread, so state shared with the client's own threads needs
    // locking or a hand-over.
    virtual ~MeetAgentNotify() = default;
    virtual void OnKickedOut() {}
    virtual void OnMeetingEntryNotify(const MeetEntryInfo* info) { (void)info; }
    virtual void OnConfState(const MeetStateInfo* info) { (void)info; }
    virtual void OnSelfStateNotify(const MeetSelfStateInfo* info) { (void)info; }
    virtual void OnShareState(const MeetStateInfo* info) { (void)info; }
    virtual void OnClickInjectBtn(int kind, int reserved, const char* text) { (void)kind, (void)reserved, (void)text; }
    // Let count drive the loop; with count 0 nothing is then read from elements.
    virtual void OnConfList(int type, const MeetConfListElement* elements, unsigned count)
    {
        (void)type, (void)elements, (void)count;
    }
    virtual void OnAuthenticateExpired(unsigned reason) { (void)reason; }
    virtual void OnShowExternalConfInfoWnd(int x, int y) { (void)x, (void)y; }
    virtual void OnConfEndedNotify(const MeetConfEndedInfo* info) { (void)info; }
    virtual void OnMeetingInfoChanged(const MeetMeetingInfo* info) { (void)info; }
    // Carries an error code but no conference id; the id comes with OnCreateConfResult.
    virtual void OnCreateConfFinishedNotify(int err, int reserved1, const char* reserved2)
    {
        (void)err, (void)reserved1, (void)reserved2;
    }
    virtual void OnLoginStateChangeNotify(const MeetStateInfo* info) { (void)info; }
};

// Feature types of EnableFeature.
enum MeetFeature { MEET_FEATURE_MIC_SWITCH = 4, MEET_FEATURE_CAM_SWITCH = 5 };

using WindowHandle = uintptr_t;

MEETSDK_API int Init(const MeetInitParam* param);
// A return of 0 says that the exit was accepted, while OnExitResult reports its outcome.
// Destroying the handler objects as soon as this returns could leave the agent calling into freed
// memory.
MEETSDK_API int Exit();
MEETSDK_API int Login(const MeetLoginParam* param);
MEETSDK_API int Logout();
MEETSDK_API int Config(const char* json);
MEETSDK_API int EnableFeature(int type, bool enable);
MEETSDK_API int SetLanguage(int language); // 0 Chinese, 1 English
// count is in entries: for 2 attendees the agent reads 2 * 3392 = 6784 bytes.
MEETSDK_API int CreateConf(const MeetCreateConfParam* param, const MeetAttendeeEntry* attendees, unsigned count);
MEETSDK_API int JoinConfById(const MeetJoinByIdParam* param);
MEETSDK_API int JoinConfByRandom(const MeetJoinByRandomParam* param);
MEETSDK_API int AddAttendee(const MeetAttendeeEntry* attendees, unsigned count);
MEETSDK_API int LeaveConf();
// The three queries report through the result interface before they return.
MEETSDK_API int GetAttendeeList();
// Because the report comes before the return, a caller must not hold a lock that its result
// handler also takes, or the two would wait for each other.
MEETSDK_API int GetUserState();
MEETSDK_API int GetLoginState();
MEETSDK_API int GetUserSavePath(int kind);
MEETSDK_API int SetUserSavePath(int kind, const char* folder);
MEETSDK_API int SetWaterMark(const MeetWaterMarkParam* param);
// Elements have pointer width. An array of 32-bit window ids cannot be cast to this type; widen
// each id into an element of its own, or two ids would be read as one handle.
MEETSDK_API int SetTransparentWnd(const WindowHandle* windows, unsigned count);
MEETSDK_API int SetServerAddress(const MeetServerAddress* param);
MEETSDK_API int SetAvatarStyle(const MeetAvatarStyle* param);
MEETSDK_API int SetGuaranteedIpAddresses(const char* addresses);
MEETSDK_API int SetGlobalGuaranteedIpAddresses(const MeetGlobalGuaranteedIps* param);
MEETSDK_API int SetLogPath(const MeetLogPath* param);
MEETSDK_API int ShowToast(const MeetToastParam* param);
// Fills a 512-byte buffer with the UTF-8 text of a code; 0 when the code is known.
MEETSDK_API int GetErrorMessage(int code, char* buffer);
// MeetAgentCallback has no method for this request, so the return code is the answer a client can
// act on.
MEETSDK_API int SetProxyInfo(const MeetProxyInfo* param);
MEETSDK_API int SetCAVerifyInfo(const MeetCAVerifyInfo* param);
MEETSDK_API int SetVirtualBackgroundDefaultImages(const MeetVirtualBackgrounds* param);
// Progress is seen through OnShareState, not through a result method.
MEETSDK_API int StartShare(const MeetShareParam* param);
MEETSDK_API int StopShare();

} // namespace meetsdkagent
