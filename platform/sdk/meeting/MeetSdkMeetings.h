#pragma once

#include <string>

// What the engine's own server knows of a meeting, asked of the local service the installation names
// (its base_url and ca_bundle, as the IM stand-in reads them): the subject and the join password.
// Without a service, or for a meeting it does not know, the stand-in joins as before.
struct MeetSdkMeeting
{
    bool known = false;
    std::string subject;
    std::string password;
};

namespace meetsdkmeetings {
// Blocks for the lookup (at most a few seconds); call it on the agent's thread.
MeetSdkMeeting lookUp(const std::string& confId);
}
