#pragma once

// Gives every thread that the process starts from now on an alternate signal stack before the thread
// runs its own code, and frees it when the thread ends, so that a stack overflow on any thread can still
// be reported. Works by wrapping pthread_create, which this library exports in front of the C library's.
class ThreadStacks
{
public:
    // Idempotent. False when the per-thread bookkeeping cannot be set up (threads then start as before).
    static bool enable();
    static bool enabled();
};
