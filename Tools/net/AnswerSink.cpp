/*
 * Appends a chunk whole or refuses it whole.
 */
#include "Tools/net/AnswerSink.h"

#include <new>

size_t AnswerSink::write(char* data, size_t size, size_t count, void* sink)
{
    auto* self = static_cast<AnswerSink*>(sink);
    // The division catches a size * count that would wrap size_t.
    if (!self || (size != 0 && count > size_t(-1) / size))
        return 0;
    const size_t bytes = size * count;
    // With a limit of 100 and 90 bytes held, 10 more fit and 11 are refused.
    if (bytes > size_t(self->m_limit) || qint64(bytes) > self->m_limit - self->m_data.size()) {
        self->m_overLimit = true;
        return 0;
    }
    try {
        self->m_data.append(data, int(bytes));
    } catch (const std::bad_alloc&) {
        self->m_outOfMemory = true;
        return 0;
    }
    return bytes;
}
