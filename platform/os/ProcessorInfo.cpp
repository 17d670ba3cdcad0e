/*
 * Reads CPUID leaf 1 from the processor unless a value is injected, and formats two of its
 * registers as text. The injected value is shared between threads under a mutex.
 */
#include "platform/os/ProcessorInfo.h"

#include <QMutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {
QMutex injectedMutex;
std::optional<CpuidLeaf1> injected;
}  // namespace

CpuidLeaf1 ProcessorInfo::leaf1()
{
    {
        QMutexLocker locker(&injectedMutex);
        if (injected)
            return *injected;
    }
    CpuidLeaf1 leaf;
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Returns 0 when the processor lacks the leaf; the result then stays all zero.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {  // leaf 1 has no sub-leaves
        leaf.eax = eax;
        leaf.ebx = ebx;
        leaf.ecx = ecx;
        leaf.edx = edx;
    }
#endif
    return leaf;
}

void ProcessorInfo::injectLeaf1(const std::optional<CpuidLeaf1>& value)
{
    QMutexLocker locker(&injectedMutex);
    injected = value;
}

QByteArray ProcessorInfo::wmiProcessorId(const CpuidLeaf1& leaf)
{
    // Padding keeps leading zeros: EDX 0x1F and EAX 0xA0 give "0000001F000000A0".
    return QByteArray::number(leaf.edx, 16).rightJustified(8, '0').toUpper()
           + QByteArray::number(leaf.eax, 16).rightJustified(8, '0').toUpper();
}
