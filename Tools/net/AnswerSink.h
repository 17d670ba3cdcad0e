#pragma once

#include <QByteArray>

#include <cstddef>

// Collects what libcurl delivers for one exchange (the answer body, or the header text) up to a limit.
// libcurl's write callback runs inside a C library on the worker's thread, so nothing may be thrown out
// of it: past the limit, or when memory runs out, the sink refuses the data and libcurl ends the transfer
// with a write error; the worker then reports it as a failure.
class AnswerSink
{
public:
    explicit AnswerSink(qint64 limit) : m_limit(limit) {}

    // A libcurl write or header callback; `sink` is the AnswerSink. Returns the bytes taken (0 refuses).
    static size_t write(char* data, size_t size, size_t count, void* sink);

    const QByteArray& data() const { return m_data; }
    qint64 limit() const { return m_limit; }
    bool overLimit() const { return m_overLimit; }
    bool outOfMemory() const { return m_outOfMemory; }
    bool refused() const { return m_overLimit || m_outOfMemory; }
    // Marks the answer as over the limit (libcurl refused it by its announced length).
    void setOverLimit() { m_overLimit = true; }

private:
    QByteArray m_data;
    qint64 m_limit;
    bool m_overLimit = false;
    bool m_outOfMemory = false;
};
