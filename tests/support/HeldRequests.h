#pragma once

#include "LocalService.h"
#include "RecordedRequest.h"

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

// Keeps the local service from answering chosen requests until the test lets them go, so that a test
// can act while a request is in flight (a late answer, a click meanwhile). The service's thread for
// that request waits at most 20 s, or until the service stops; the request is then answered as usual.
// Installs itself as the service's rule for its lifetime.
class HeldRequests
{
public:
    using BodyMatch = std::function<bool(const QJsonObject& body)>;

    explicit HeldRequests(LocalService& service) : service_(service)
    {
        service_.setRule([this](const RecordedRequest& r) -> std::optional<ScriptedAnswer> {
            if (matches(r))
                waitForRelease();
            return std::nullopt;
        });
    }

    ~HeldRequests()
    {
        release();
        service_.setRule({});
    }

    HeldRequests(const HeldRequests&) = delete;
    HeldRequests& operator=(const HeldRequests&) = delete;

    // Holds the answers to `path` (whose body passes `bodyMatch`, when given) from now on.
    void hold(const QString& path, BodyMatch bodyMatch = {})
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path_ = path;
        bodyMatch_ = std::move(bodyMatch);
        holding_ = true;
    }

    // Lets every held request be answered, and holds nothing more.
    void release() { holding_ = false; }

    bool isHolding() const { return holding_; }

    // A body matcher for paged requests: this page, and this keyword unless it is null.
    static BodyMatch page(int number, const QString& keyword = QString())
    {
        return [number, keyword](const QJsonObject& body) {
            return body.value(QStringLiteral("page")).toInt() == number &&
                   (keyword.isNull() || body.value(QStringLiteral("keyword")).toString() == keyword);
        };
    }

private:
    bool matches(const RecordedRequest& r)
    {
        if (!holding_)
            return false;
        std::lock_guard<std::mutex> lock(mutex_);
        return r.path == path_ && (!bodyMatch_ || bodyMatch_(r.json()));
    }

    void waitForRelease()
    {
        for (int i = 0; i < 2000 && holding_ && !service_.isStopping(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    LocalService& service_;
    std::atomic<bool> holding_{false};
    std::mutex mutex_;
    QString path_;
    BodyMatch bodyMatch_;
};
