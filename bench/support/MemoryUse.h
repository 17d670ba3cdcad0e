#pragma once

// The memory this process uses, for the benchmarks that print what a listed row or a visit keeps.
#include <cstddef>
#include <cstdio>

#include <malloc.h>
#include <unistd.h>

namespace MemoryUse {

// The heap's bytes in use, after its free pages went back to the system.
inline size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The process's resident bytes (after the heap's free pages went back to the system).
inline size_t residentBytes()
{
    malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// What something costs per unit between two readings: the heap in use and the resident set.
struct PerUnit
{
    double heap = 0;
    double resident = 0;
};

class Reading
{
public:
    Reading() : m_heap(heapInUse()), m_resident(residentBytes()) {}
    PerUnit per(int units) const
    {
        const Reading now;
        return {(double(now.m_heap) - double(m_heap)) / units, (double(now.m_resident) - double(m_resident)) / units};
    }

private:
    size_t m_heap;
    size_t m_resident;
};

} // namespace MemoryUse
