#pragma once

#include <cstddef>

// An alternate signal stack for the calling thread, so that a crash signal raised by a stack overflow
// still has stack to run its handler on. Installed by install(); the destructor takes it off the thread
// (when it is still the thread's) and frees it, so it must run on the thread that installed it.
class AltSignalStack
{
public:
    AltSignalStack() = default;
    ~AltSignalStack();
    AltSignalStack(const AltSignalStack&) = delete;
    AltSignalStack& operator=(const AltSignalStack&) = delete;

    // False when the thread already has one (it is left alone) or memory is short.
    bool install();
    // Keeps the stack for the rest of the thread's life (the destructor then frees nothing).
    void release() { m_mapping = nullptr; }

private:
    void* m_mapping = nullptr;
    size_t m_mappingSize = 0;
    void* m_stack = nullptr;
};
