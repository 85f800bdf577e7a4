#pragma once

#include <QString>

// The computer's identity: the processor identifier as 16 upper-case hex digits (CPUID leaf 1, EDX then
// EAX, the form the Windows management interface reports), or /etc/machine-id where CPUID is missing.
class MachineId
{
public:
    static QString processorId();
    // Tests give the computer another identity; empty restores the real one.
    static void setOverride(const QString& id);

    static QString fromCpuidRegisters(quint32 eax, quint32 edx);
};
