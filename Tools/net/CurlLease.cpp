#include "Tools/net/CurlLease.h"

#include <utility>

CurlLease::CurlLease(CURL* handle, std::shared_ptr<CurlShare::Share> share, QByteArray origin)
    : m_handle(handle)
    , m_share(std::move(share))
    , m_origin(std::move(origin))
{
}

CurlLease::~CurlLease() { release(); }

CurlLease::CurlLease(CurlLease&& other) noexcept
    : m_handle(other.m_handle)
    , m_share(std::move(other.m_share))
    , m_origin(std::move(other.m_origin))
    , m_sends(std::move(other.m_sends))
{
    other.m_handle = nullptr;
    other.m_sends = std::make_unique<Sends>();
}

int CurlLease::beforeSend(void* sends, char*, char*, int, int)
{
    auto* s = static_cast<Sends*>(sends);
    if (s->count++ == 0)
        return CURL_PREREQFUNC_OK;
    s->refused = true;
    return CURL_PREREQFUNC_ABORT;
}

CURLcode CurlLease::perform()
{
    if (!m_handle)
        return CURLE_FAILED_INIT;
    *m_sends = Sends();
    // Called each time a request is about to go out on a connection, a resent one included.
    curl_easy_setopt(m_handle, CURLOPT_PREREQFUNCTION, &CurlLease::beforeSend);
    curl_easy_setopt(m_handle, CURLOPT_PREREQDATA, m_sends.get());
    curl_easy_setopt(m_handle, CURLOPT_MAXAGE_CONN, CurlShare::MaxIdleSeconds);
    // The handle keeps only its last connection: that is the one the pool checks before lending the handle
    // again. An older one to another server would go unchecked and might have been closed meanwhile.
    curl_easy_setopt(m_handle, CURLOPT_MAXCONNECTS, 1L);
    const CURLcode code = curl_easy_perform(m_handle);
    return code != CURLE_OK && m_sends->refused ? CURLE_GOT_NOTHING : code;
}

CurlLease& CurlLease::operator=(CurlLease&& other) noexcept
{
    if (this != &other) {
        release();
        m_handle = other.m_handle;
        m_share = std::move(other.m_share);
        m_origin = std::move(other.m_origin);
        std::swap(m_sends, other.m_sends);
        other.m_handle = nullptr;
    }
    return *this;
}

void CurlLease::release()
{
    if (!m_handle)
        return;
    CURL* handle = m_handle;
    m_handle = nullptr;
    CurlShare::instance()->giveBack(handle, std::move(m_share), m_origin);
}
