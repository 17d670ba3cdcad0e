#pragma once

#include <QtGlobal>

// Phase times of one transfer in milliseconds; 0 for a phase that was not reached or not reported.
// All but tlsHandshakeMs count from the start of the transfer.
struct TransferTimings
{
    qint64 dnsResolveMs = 0;
    qint64 tcpConnectMs = 0;
    qint64 tlsHandshakeMs = 0;   // length of the handshake alone
    qint64 requestSendStartMs = 0;
    qint64 firstByteMs = 0;
    qint64 totalTimeMs = 0;
};
