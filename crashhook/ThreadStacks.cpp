/*
 * Routes thread creation through startWithAltStack once enable() has succeeded, so a new thread
 * gets its AltSignalStack before its own routine runs. The routine and its argument travel in a
 * heap ThreadStart, and the stack is kept in thread-specific data, whose destructor frees it.
 * Until then pthread_create passes straight through to the next definition in lookup order.
 */
#include "ThreadStacks.h"

#include "AltSignalStack.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <new>
#include <pthread.h>

namespace {

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// Set after g_stackKey has been created, so a thread that reads true may use the key.
std::atomic<bool> g_enabled{false};
pthread_key_t g_stackKey;

struct ThreadStart
{
    void* (*routine)(void*);
    void* argument;
};

// The C library's pthread_create, the one this library's wraps.
CreateFunction realCreate()
{
    static std::atomic<CreateFunction> real{nullptr};
    CreateFunction f = real.load(std::memory_order_acquire);
    if (!f) {
        // RTLD_NEXT skips this library's own pthread_create; a plain lookup could find the wrapper
        // again and recurse without end.
        f = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
        if (!f)
            f = reinterpret_cast<CreateFunction>(dlvsym(RTLD_NEXT, "pthread_create", "GLIBC_2.34"));
        if (!f)
            f = reinterpret_cast<CreateFunction>(dlvsym(RTLD_NEXT, "pthread_create", "GLIBC_2.2.5"));
        real.store(f, std::memory_order_release);
    }
    return f;
}

// Runs at thread end (return, pthread_exit or cancellation), on the ending thread.
void freeStack(void* stack)
{
    delete static_cast<AltSignalStack*>(stack);
}

void* startWithAltStack(void* data)
{
    const ThreadStart start = *static_cast<ThreadStart*>(data);
    // Freed before the routine runs, because that may leave through pthread_exit and not come back
    // here.
    delete static_cast<ThreadStart*>(data);
    auto* stack = new (std::nothrow) AltSignalStack;
    if (stack && (!stack->install() || pthread_setspecific(g_stackKey, stack) != 0))
        delete stack; // runs without one, as before
    return start.routine(start.argument);
}

} // namespace

bool ThreadStacks::enable()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (realCreate() && pthread_key_create(&g_stackKey, &freeStack) == 0)
            g_enabled.store(true);
    });
    return g_enabled.load();
}

bool ThreadStacks::enabled() { return g_enabled.load(); }

extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                                                                     void* (*routine)(void*), void* argument) noexcept
{
    const CreateFunction create = realCreate();
    if (!create)
        return EAGAIN;
    if (!g_enabled.load(std::memory_order_acquire))
        return create(thread, attr, routine, argument);
    // On the heap, since the caller's frame may be gone before the new thread reads it.
    auto* start = new (std::nothrow) ThreadStart{routine, argument};
    if (!start)
        return EAGAIN;
    const int rc = create(thread, attr, &startWithAltStack, start);
    // No thread was started, so the block still belongs to this side.
    if (rc != 0)
        delete start;
    return rc;
}
