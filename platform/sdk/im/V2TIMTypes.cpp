// Value types and listener defaults of the IM SDK stand-in.
#include "V2TIMManager.h"

#include <cstdlib>
#include <cstring>
#include <new>

V2TIMString::V2TIMString() { assign("", 0); }
// A null source becomes the empty string in the constructors and in the assignment from text, so
// strlen and memcpy are not handed a null pointer.
V2TIMString::V2TIMString(const char* text) { assign(text ? text : "", text ? std::strlen(text) : 0); }
V2TIMString::V2TIMString(const char* bytes, size_t size) { assign(bytes ? bytes : "", bytes ? size : 0); }
V2TIMString::V2TIMString(const V2TIMString& other) { assign(other.m_data, other.m_size); }

V2TIMString& V2TIMString::operator=(const V2TIMString& other)
{
    if (this != &other) {
        // assign overwrites m_data without freeing it, so the old pointer is kept aside and freed
        // once the copy exists.
        char* old = m_data;
        assign(other.m_data, other.m_size);
        std::free(old);
    }
    return *this;
}

V2TIMString& V2TIMString::operator=(const char* text)
{
    // No self-check is needed here: text may point into this very string, as in s = s.CString() +
    // 2, because the old buffer is freed only after assign has copied from it.
    char* old = m_data;
    assign(text ? text : "", text ? std::strlen(text) : 0);
    std::free(old);
    return *this;
}

V2TIMString::~V2TIMString() { std::free(m_data); }

// Does not release what m_data held before; a caller that replaces a value must free the old
// buffer itself. The extra byte holds the terminator and is not counted: "abc" takes 4 bytes with
// m_size 3, and an empty string still owns 1 byte.
void V2TIMString::assign(const char* bytes, size_t size)
{
    m_data = static_cast<char*>(std::malloc(size + 1));
    if (!m_data)
        throw std::bad_alloc();
    std::memcpy(m_data, bytes, size);
    m_data[size] = '\0';
    m_size = size;
}

const char* V2TIMString::CString() const { return m_data; }
size_t V2TIMString::Size() const { return m_size; }
bool V2TIMString::Empty() const { return m_size == 0; }
bool V2TIMString::operator==(const V2TIMString& other) const
{
    // The sizes are compared first, so memcmp stays inside both buffers. Bytes after an embedded
    // zero count too, unlike with strcmp.
    return m_size == other.m_size && std::memcmp(m_data, other.m_data, m_size) == 0;
}

V2TIMBaseObject::~V2TIMBaseObject() = default;
V2TIMBaseCallback::V2TIMBaseCallback() = default;
V2TIMBaseCallback::~V2TIMBaseCallback() = default;
V2TIMCallback::~V2TIMCallback() = default;

V2TIMLogListener::V2TIMLogListener() = default;
V2TIMLogListener::~V2TIMLogListener() = default;
void V2TIMLogListener::OnLog(int, const V2TIMString&) {}

V2TIMSDKConfig::V2TIMSDKConfig() = default;
V2TIMSDKConfig::~V2TIMSDKConfig() = default;

V2TIMSDKListener::V2TIMSDKListener() = default;
V2TIMSDKListener::~V2TIMSDKListener() = default;
// The empty bodies let a listener override just the events it needs.
void V2TIMSDKListener::OnConnecting() {}
void V2TIMSDKListener::OnConnectSuccess() {}
void V2TIMSDKListener::OnConnectFailed(int, const V2TIMString&) {}
void V2TIMSDKListener::OnKickedOffline() {}
void V2TIMSDKListener::OnUserSigExpired() {}
void V2TIMSDKListener::OnSelfInfoUpdated() {}
void V2TIMSDKListener::OnUserStatusChanged() {}
void V2TIMSDKListener::OnUserInfoChanged() {}
void V2TIMSDKListener::OnAllReceiveMessageOptChanged() {}
void V2TIMSDKListener::onExperimentalNotify(const V2TIMString&, const V2TIMString&) {}

V2TIMElem::V2TIMElem(V2TIMElemType type) : elemType(type) {}
V2TIMElem::~V2TIMElem() = default;
V2TIMTextElem::V2TIMTextElem() : V2TIMElem(V2TIM_ELEM_TYPE_TEXT) {}
V2TIMTextElem::~V2TIMTextElem() = default;

TXPV2TIMElemVector::TXPV2TIMElemVector() = default;
// The member initialisers have already made this an empty vector, so the assignment can clear it
// before copying.
TXPV2TIMElemVector::TXPV2TIMElemVector(const TXPV2TIMElemVector& other) { *this = other; }

TXPV2TIMElemVector& TXPV2TIMElemVector::operator=(const TXPV2TIMElemVector& other)
{
    if (this == &other)
        return *this;
    clear();
    for (size_t i = 0; i < other.m_size; ++i) {
        const V2TIMElem* e = other.m_items[i];
        // The copy is deep, and elemType alone decides the cast: an element tagged as text must
        // really be a V2TIMTextElem.
        if (e->elemType == V2TIM_ELEM_TYPE_TEXT) {
            auto* text = new V2TIMTextElem;
            text->text = static_cast<const V2TIMTextElem*>(e)->text;
            PushBack(text);
        } else {
            // Other elements are copied as a plain V2TIMElem, which carries over their type and
            // nothing else.
            PushBack(new V2TIMElem(e->elemType));
        }
    }
    return *this;
}

TXPV2TIMElemVector::~TXPV2TIMElemVector() { clear(); }

void TXPV2TIMElemVector::clear()
{
    // Elements are deleted through the base pointer, which relies on V2TIMElem's virtual
    // destructor. The members are reset afterwards so that operator= can fill the vector again.
    for (size_t i = 0; i < m_size; ++i)
        delete m_items[i];
    std::free(m_items);
    m_items = nullptr;
    m_size = m_capacity = 0;
}

size_t TXPV2TIMElemVector::Size() const { return m_size; }
// An index past the end gives null instead of reading outside the array.
V2TIMElem* TXPV2TIMElemVector::operator[](size_t index) const { return index < m_size ? m_items[index] : nullptr; }

void TXPV2TIMElemVector::PushBack(V2TIMElem* elem)
{
    if (m_size == m_capacity) {
        // The capacity goes 4, 8, 16 and so on; the fifth element makes the array grow from 4 to
        // 8.
        const size_t capacity = m_capacity ? m_capacity * 2 : 4;
        auto** items = static_cast<V2TIMElem**>(std::realloc(m_items, capacity * sizeof(V2TIMElem*)));
        if (!items) {
            // The vector owns elem from the moment of the call, so it is deleted even when it
            // cannot be stored. A failed realloc leaves the old array valid and the vector
            // unchanged.
            delete elem;
            throw std::bad_alloc();
        }
        m_items = items;
        m_capacity = capacity;
    }
    m_items[m_size++] = elem;
}

V2TIMMessage::V2TIMMessage() = default;
V2TIMMessage::~V2TIMMessage() = default;

V2TIMAdvancedMsgListener::V2TIMAdvancedMsgListener() = default;
V2TIMAdvancedMsgListener::~V2TIMAdvancedMsgListener() = default;
void V2TIMAdvancedMsgListener::OnRecvNewMessage(const V2TIMMessage&) {}
void V2TIMAdvancedMsgListener::OnRecvMessageReadReceipts() {}
void V2TIMAdvancedMsgListener::OnRecvC2CReadReceipt() {}
void V2TIMAdvancedMsgListener::OnRecvMessageRevoked(const V2TIMString&) {}
void V2TIMAdvancedMsgListener::OnRecvMessageModified(const V2TIMMessage&) {}
void V2TIMAdvancedMsgListener::OnRecvMessageExtensionsChanged() {}
void V2TIMAdvancedMsgListener::OnRecvMessageExtensionsDeleted() {}
void V2TIMAdvancedMsgListener::OnRecvMessageReactionsChanged() {}

V2TIMMessageManager::~V2TIMMessageManager() = default;
V2TIMManager::~V2TIMManager() = default;
