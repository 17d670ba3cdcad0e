#include "AltSignalStack.h"

#include <algorithm>
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

AltSignalStack::~AltSignalStack()
{
    if (!m_mapping)
        return;
    const size_t guard = size_t(static_cast<char*>(m_stack) - static_cast<char*>(m_mapping));
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0)
        return;
    if (current.ss_flags & SS_DISABLE) {
        // Someone took it off this thread already, and may have unmapped it too (a sanitizer runtime
        // does so at thread end): only the guard page is surely still ours to free.
        munmap(m_mapping, guard);
        return;
    }
    if (current.ss_sp == m_stack) {
        if (current.ss_flags & SS_ONSTACK)
            return; // never reached from a handler, but freeing a stack in use would be worse than a leak
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    // Ours, or replaced by the thread's own one: either way nobody else uses ours now.
    munmap(m_mapping, m_mappingSize);
}

bool AltSignalStack::install()
{
    if (m_mapping)
        return false;
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return false;
    const long minimum = sysconf(_SC_SIGSTKSZ);
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t size = (std::max<size_t>(size_t(minimum > 0 ? minimum : 0), 64 * 1024) + page - 1) / page * page;
    // One guard page below it, so that a handler overrunning it faults instead of writing over memory.
    void* mem = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        return false;
    mprotect(mem, page, PROT_NONE);
    stack_t alt{};
    alt.ss_sp = static_cast<char*>(mem) + page;
    alt.ss_size = size;
    if (sigaltstack(&alt, nullptr) != 0) {
        munmap(mem, size + page);
        return false;
    }
    m_mapping = mem;
    m_mappingSize = size + page;
    m_stack = alt.ss_sp;
    return true;
}
