#pragma once

#include "LocalService.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "SeedData.h"

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

// Plays a row's removal against a page request on the local service, in the order a test chooses: the
// service answers a request for page `page` of `listPath` only once its page gate opens (so the answer
// is made then); a request to `removalPath` drops the row `key` from the seed section `section` at once
// and is answered (200) only once its removal gate opens. Both gates open, and the rule goes, with the
// object; a gate waits at most 20 s, or until the service stops. Installs itself as the service's rule.
class GatedRemoval
{
public:
    GatedRemoval(LocalService& service, const QString& listPath, int page, const QString& removalPath, const QString& section,
                 const QString& key)
        : service_(service)
    {
        service_.setRule([this, listPath, page, removalPath, section, key](const RecordedRequest& r) -> std::optional<ScriptedAnswer> {
            if (r.path == listPath && r.json().value(QStringLiteral("page")).toInt() == page)
                waitFor(pageOpen_);
            if (r.path == removalPath) {
                QJsonObject rows = service_.data().section(section);
                rows.remove(key);
                service_.data().setSection(section, rows);
                removalMade_ = true;
                waitFor(removalOpen_);
                return ScriptedAnswer::ok();
            }
            return std::nullopt;
        });
    }

    ~GatedRemoval()
    {
        openPage();
        openRemoval();
        service_.setRule({});
    }

    GatedRemoval(const GatedRemoval&) = delete;
    GatedRemoval& operator=(const GatedRemoval&) = delete;

    void openPage() { pageOpen_ = true; }
    void openRemoval() { removalOpen_ = true; }
    // The service has dropped the row (its answer may still wait).
    bool removalMade() const { return removalMade_; }

private:
    void waitFor(const std::atomic<bool>& gate) const
    {
        for (int i = 0; i < 2000 && !gate && !service_.isStopping(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    LocalService& service_;
    std::atomic<bool> pageOpen_{false};
    std::atomic<bool> removalOpen_{false};
    std::atomic<bool> removalMade_{false};
};
