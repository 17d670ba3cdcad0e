#pragma once

#include "SeedData.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// What a handler builds from one section of the data (a list in the order it is answered, an index),
// built once and kept until the section changes, so that an answer costs what its page does and not
// what the whole section does. Safe to use from the service's worker threads; a build happens under the
// cache's own lock, so requests that arrive meanwhile wait for it rather than build it again.
template <typename Built>
class SectionCache
{
public:
    using Build = std::function<Built(const QJsonObject& section)>;

    SectionCache(QString section, Build build)
        : m_section(std::move(section)),
          m_build(std::move(build))
    {
    }

    // What is built from the section as it is now; valid as long as the caller holds it.
    std::shared_ptr<const Built> get(const SeedData& data)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        quint64 revision = 0;
        const QJsonObject section = data.section(m_section, &revision);
        if (!m_built || revision != m_revision) {
            m_built = std::make_shared<const Built>(m_build(section));
            m_revision = revision;
        }
        return m_built;
    }

private:
    const QString m_section;
    const Build m_build;
    std::mutex m_mutex;
    quint64 m_revision = 0;
    std::shared_ptr<const Built> m_built;
};
