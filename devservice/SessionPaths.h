#pragma once

#include "ScriptedAnswer.h"

#include <optional>

class LocalService;
class RecordedRequest;
class SeedData;

// The session-wide paths of the client: the network check, the portal nonce, the permission refresh, the
// user-record refresh, the update check and the heartbeat, answered from the service's data.
class SessionPaths
{
public:
    static void install(LocalService& service);
    // 401 unless the request carries a valid bearer token.
    static std::optional<ScriptedAnswer> refuseWithoutToken(const SeedData& data, const RecordedRequest& request);
};
