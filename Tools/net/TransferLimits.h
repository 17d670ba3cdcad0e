#pragma once

// Time limits of the transfers in milliseconds: 30 s overall, 20 s to connect and 3 s for the
// reachability probe. The installation settings "net/timeout_ms", "net/connect_timeout_ms" and
// "net/probe_timeout_ms" may set others (tests use short ones); a value that is not a positive number
// keeps the default.
class TransferLimits
{
public:
    static long totalMs();
    static long connectMs();
    static long probeMs();
};
