#pragma once

// How many runs of the common logout sequence are under way right now (from its start until it has run
// its continuation); the sequence may wait for the engine to leave a meeting, and notices that would log
// out again meanwhile are dropped. GUI thread only.
class LogoutDepth
{
public:
    static bool running() { return s_depth > 0; }

    // Counts one run for its scope.
    class Scope
    {
    public:
        Scope() { ++s_depth; }
        ~Scope() { --s_depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    static int s_depth;
};
