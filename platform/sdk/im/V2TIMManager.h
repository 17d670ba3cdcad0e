#pragma once

// The IM SDK as the client calls it (the V2TIM class interface). Every asynchronous call ends in exactly
// one OnSuccess or one OnError, delivered on the SDK's own thread after the call has returned; callbacks
// and listeners may call the SDK again. Texts cross as V2TIMString bytes.

#include <cstddef>
#include <cstdint>

#if defined(V2TIM_BUILDING)
#define V2TIM_API __attribute__((visibility("default")))
#else
#define V2TIM_API
#endif

// An owned, zero-terminated byte string.
class V2TIM_API V2TIMString
{
public:
    V2TIMString();
    V2TIMString(const char* text);
    V2TIMString(const char* bytes, size_t size);
    V2TIMString(const V2TIMString& other);
    V2TIMString& operator=(const V2TIMString& other);
    V2TIMString& operator=(const char* text);
    ~V2TIMString();

    const char* CString() const;
    size_t Size() const;
    bool Empty() const;
    bool operator==(const V2TIMString& other) const;

private:
    void assign(const char* bytes, size_t size);
    char* m_data = nullptr;
    size_t m_size = 0;
};

// Result object of the experimental calls; carries nothing the client reads.
class V2TIM_API V2TIMBaseObject
{
public:
    virtual ~V2TIMBaseObject();
};

class V2TIM_API V2TIMBaseCallback
{
public:
    V2TIMBaseCallback();
    virtual ~V2TIMBaseCallback();
};

class V2TIM_API V2TIMCallback : public V2TIMBaseCallback
{
public:
    ~V2TIMCallback() override;
    virtual void OnSuccess() = 0;
    virtual void OnError(int code, const V2TIMString& desc) = 0;
};

template <class T>
class V2TIMValueCallback : public V2TIMBaseCallback
{
public:
    ~V2TIMValueCallback() override = default;
    virtual void OnSuccess(const T& value) = 0;
    virtual void OnError(int code, const V2TIMString& desc) = 0;
};

// Log levels of the configuration and of OnLog.
enum V2TIMLogLevel {
    V2TIM_LOG_NONE = 0,
    V2TIM_LOG_DEBUG = 3,
    V2TIM_LOG_INFO = 4,
    V2TIM_LOG_WARN = 5,
    V2TIM_LOG_ERROR = 6,
};

class V2TIM_API V2TIMLogListener
{
public:
    V2TIMLogListener();
    virtual ~V2TIMLogListener();
    virtual void OnLog(int level, const V2TIMString& log);
};

struct V2TIM_API V2TIMSDKConfig
{
    V2TIMSDKConfig();
    ~V2TIMSDKConfig();
    V2TIMString initPath;                     // UTF-8 folder of the SDK's data
    V2TIMString logPath;                      // UTF-8 folder of the SDK's own log
    int logLevel = V2TIM_LOG_INFO;            // lowest level handed to logListener
    V2TIMLogListener* logListener = nullptr;  // not owned
};

// Connection events of the IM channel.
class V2TIM_API V2TIMSDKListener
{
public:
    V2TIMSDKListener();
    virtual ~V2TIMSDKListener();
    virtual void OnConnecting();
    virtual void OnConnectSuccess();
    virtual void OnConnectFailed(int error_code, const V2TIMString& error_message);
    virtual void OnKickedOffline();
    virtual void OnUserSigExpired();
    virtual void OnSelfInfoUpdated();
    virtual void OnUserStatusChanged();
    virtual void OnUserInfoChanged();
    virtual void OnAllReceiveMessageOptChanged();
    virtual void onExperimentalNotify(const V2TIMString& key, const V2TIMString& data);
};

enum V2TIMElemType {
    V2TIM_ELEM_TYPE_NONE = 0,
    V2TIM_ELEM_TYPE_TEXT = 1,
    V2TIM_ELEM_TYPE_CUSTOM = 2,
    V2TIM_ELEM_TYPE_IMAGE = 3,
};

struct V2TIM_API V2TIMElem
{
    explicit V2TIMElem(V2TIMElemType type = V2TIM_ELEM_TYPE_NONE);
    virtual ~V2TIMElem();
    V2TIMElemType elemType;
};

struct V2TIM_API V2TIMTextElem : public V2TIMElem
{
    V2TIMTextElem();
    ~V2TIMTextElem() override;
    V2TIMString text; // UTF-8
};

// Elements of a message, owned by the vector.
class V2TIM_API TXPV2TIMElemVector
{
public:
    TXPV2TIMElemVector();
    TXPV2TIMElemVector(const TXPV2TIMElemVector& other);
    TXPV2TIMElemVector& operator=(const TXPV2TIMElemVector& other);
    ~TXPV2TIMElemVector();

    size_t Size() const;
    V2TIMElem* operator[](size_t index) const;
    // Takes ownership of `elem`.
    void PushBack(V2TIMElem* elem);

private:
    void clear();
    V2TIMElem** m_items = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

struct V2TIM_API V2TIMMessage
{
    V2TIMMessage();
    ~V2TIMMessage();
    V2TIMString msgID;
    int64_t timestamp = 0;    // seconds since the epoch
    uint64_t seq = 0;
    V2TIMString sender;
    V2TIMString userID;       // the peer of a one-to-one message
    V2TIMString groupID;      // the group of a group message
    TXPV2TIMElemVector elemList;
};

class V2TIM_API V2TIMAdvancedMsgListener
{
public:
    V2TIMAdvancedMsgListener();
    virtual ~V2TIMAdvancedMsgListener();
    virtual void OnRecvNewMessage(const V2TIMMessage& message);
    virtual void OnRecvMessageReadReceipts();
    virtual void OnRecvC2CReadReceipt();
    virtual void OnRecvMessageRevoked(const V2TIMString& msgID);
    virtual void OnRecvMessageModified(const V2TIMMessage& message);
    virtual void OnRecvMessageExtensionsChanged();
    virtual void OnRecvMessageExtensionsDeleted();
    virtual void OnRecvMessageReactionsChanged();
};

class V2TIM_API V2TIMMessageManager
{
public:
    virtual ~V2TIMMessageManager();
    // The listener stays registered until removed; not owned.
    virtual void AddAdvancedMsgListener(V2TIMAdvancedMsgListener* listener) = 0;
    virtual void RemoveAdvancedMsgListener(V2TIMAdvancedMsgListener* listener) = 0;
};

enum V2TIMLoginStatus {
    V2TIM_STATUS_LOGINED = 1,
    V2TIM_STATUS_LOGINING = 2,
    V2TIM_STATUS_LOGOUT = 3,
};

// Error codes the SDK reports.
enum V2TIMErrorCode {
    V2TIM_ERR_INVALID_PARAMETERS = 6017,
    V2TIM_ERR_SDK_NOT_INITIALIZED = 6013,
    V2TIM_ERR_NOT_LOGGED_IN = 6014,
    V2TIM_ERR_NET_UNREACHABLE = 9520,
    V2TIM_ERR_ALREADY_GROUP_MEMBER = 10013,
    V2TIM_ERR_USERSIG_EXPIRED = 70001,
    V2TIM_ERR_USERSIG_INVALID = 70003,
};

class V2TIM_API V2TIMManager
{
public:
    static V2TIMManager* GetInstance();
    virtual ~V2TIMManager();

    virtual void AddSDKListener(V2TIMSDKListener* listener) = 0;
    virtual void RemoveSDKListener(V2TIMSDKListener* listener) = 0;
    virtual bool InitSDK(uint32_t sdkAppID, const V2TIMSDKConfig& config) = 0;
    virtual void UnInitSDK() = 0;
    virtual V2TIMString GetVersion() = 0;
    virtual void Login(const V2TIMString& userID, const V2TIMString& userSig, V2TIMCallback* callback) = 0;
    virtual void Logout(V2TIMCallback* callback) = 0;
    virtual V2TIMString GetLoginUser() = 0;
    virtual int GetLoginStatus() = 0;
    virtual void JoinGroup(const V2TIMString& groupID, const V2TIMString& message, V2TIMCallback* callback) = 0;
    virtual void QuitGroup(const V2TIMString& groupID, V2TIMCallback* callback) = 0;
    // `param` points at a V2TIMString for "setProxyInfo" and "setDatabaseEncryptInfo" and at a bool for
    // "setIPv6Prior"; it is read during the call only.
    virtual void CallExperimentalAPI(const V2TIMString& api, const void* param,
                                     V2TIMValueCallback<V2TIMBaseObject>* callback) = 0;
    virtual V2TIMMessageManager* GetMessageManager() = 0;
};
