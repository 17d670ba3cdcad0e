#pragma once

#include "Tools/net/CurlShare.h"

#include <QByteArray>

#include <curl/curl.h>

#include <memory>

// One borrowed easy handle: goes back to the pool (or is closed, when the pool was dropped meanwhile)
// when the lease ends. Movable, not copyable.
class CurlLease
{
public:
    CurlLease() = default;
    ~CurlLease();
    CurlLease(CurlLease&& other) noexcept;
    CurlLease& operator=(CurlLease&& other) noexcept;
    CurlLease(const CurlLease&) = delete;
    CurlLease& operator=(const CurlLease&) = delete;

    CURL* get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    // curl_easy_perform with the send-once rule above: CURLE_GOT_NOTHING where libcurl would resend.
    CURLcode perform();
    // Gives the handle back now; the lease is empty afterwards.
    void release();

private:
    friend class CurlShare;
    CurlLease(CURL* handle, std::shared_ptr<CurlShare::Share> share, QByteArray origin);

    struct Sends {
        int count = 0;
        bool refused = false;
    };
    static int beforeSend(void* sends, char*, char*, int, int);

    CURL* m_handle = nullptr;
    std::shared_ptr<CurlShare::Share> m_share;
    QByteArray m_origin;
    std::unique_ptr<Sends> m_sends = std::make_unique<Sends>();
};
