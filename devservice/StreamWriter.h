#pragma once

#include "ScriptedAnswer.h"

#include <functional>

typedef struct ssl_st SSL;

// Writes a stream answer (ScriptedAnswer::Kind::Stream) on a TLS connection itself: status line, headers,
// body in pieces (chunked when it has no length), pauses between pieces, and the cut-off part-way. The
// caller closes the connection afterwards.
class StreamWriter
{
public:
    // Waits `ms`; false when the service is stopping, which ends the stream.
    using Pause = std::function<bool(int ms)>;

    // False when the connection broke or the file could not be read.
    static bool write(SSL* ssl, const ScriptedAnswer& answer, const Pause& pause);
    static QByteArray head(const ScriptedAnswer& answer);
};
