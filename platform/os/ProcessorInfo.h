#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The four registers of CPUID leaf 1 (sub-leaf 0).
struct CpuidLeaf1
{
    quint32 eax = 0;  // version signature
    quint32 ebx = 0;
    quint32 ecx = 0;  // feature flags
    quint32 edx = 0;  // feature flags
};

// Processor identification on this machine.
class ProcessorInfo
{
public:
    // CPUID leaf 1, or the injected value while one is set. All zero where CPUID is not available.
    static CpuidLeaf1 leaf1();
    // Tests stand in for the processor; std::nullopt returns to the real one.
    static void injectLeaf1(const std::optional<CpuidLeaf1>& value);

    // The processor's identifier as Windows' WMI reports "ProcessorId": EDX then EAX, "%08X%08X".
    static QByteArray wmiProcessorId(const CpuidLeaf1& leaf);
};
